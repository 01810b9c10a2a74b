/*
 * Builds the progress label from a whole percent, for example 42 gives 资源更新中(42%).
 */
#include "window/launcher_texts.h"

std::string ProgressText(std::int32_t percent) {
  return "资源更新中(" + std::to_string(percent) + "%)";
}
