#pragma once
int RunLauncher(int argc, char** argv);
