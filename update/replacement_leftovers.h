// What a killed update left: the temporary files of entries it was writing when it ended.
#pragma once

#include <string>
#include <vector>

// Removes the leftovers in root and in each folder below it that the package's entry names lead
// to. Folders reached through a link are not looked into.
void RemoveReplacementLeftovers(const std::string& root, const std::vector<std::string>& names);
