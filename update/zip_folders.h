// Making every level of a target's folder, from the root outwards.
#pragma once

#include <string>

// Creates each missing level of folder (levels separated by "/"), from the root outwards. True when
// the folder exists in the end.
bool CreateFolderLevels(const std::string& folder);
