// The one rule by which every kernel with several instruction-set paths picks one: the paths are
// listed in order of preference, the last requiring nothing beyond the x86-64 baseline, and the
// first whose required extensions are all supported wins.
#pragma once

#include <span>

#include "kernel/isa_features.h"

namespace pibench {

template <class Path>
const Path& first_supported_path(std::span<const Path> paths, isa_set supported) {
  for (const Path& path : paths) {
    if ((path.required & supported) == path.required) return path;
  }
  return paths.back();
}

}  // namespace pibench
