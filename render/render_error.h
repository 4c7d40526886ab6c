#pragma once

#include <string>

#include <tl/expected.hpp>

namespace tolvaran {

// Why the renderer refused to build a picture (an image too large to hold,
// sizes that overflow). Drawing itself never fails; only construction does.
struct RenderError {
  std::string msg;

  const std::string& text() const { return msg; }
  bool operator==(const RenderError&) const = default;
};

template <class T>
using RenderResult = tl::expected<T, RenderError>;

}  // namespace tolvaran
