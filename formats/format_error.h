#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace tolvaran {

// The one error of every file reader: the data ran out, or an item is invalid.
struct FormatError {
  enum class Kind : std::uint8_t { Eof, Invalid };

  Kind kind = Kind::Eof;
  std::uint64_t offset = 0;  // where the failing item begins
  std::uint64_t needed = 0;  // Eof only: bytes the read wanted (0 when unknown)
  std::string msg;           // Invalid only

  static FormatError eof(std::uint64_t offset, std::uint64_t needed = 0) {
    return FormatError{Kind::Eof, offset, needed, {}};
  }
  static FormatError invalid(std::uint64_t offset, std::string msg) {
    return FormatError{Kind::Invalid, offset, 0, std::move(msg)};
  }

  // "unexpected end of data at offset 0x1a" or "invalid data at offset 0x10: ...".
  std::string text() const;

  bool operator==(const FormatError&) const = default;
};

template <class T>
using FormatResult = tl::expected<T, FormatError>;

// The one error of every writer that can refuse: why the value cannot be
// written so that its reader reads it back. Writers that cannot refuse
// return their bytes directly.
struct WriteError {
  std::string msg;
  bool operator==(const WriteError&) const = default;
};

template <class T>
using WriteResult = tl::expected<T, WriteError>;

inline tl::unexpected<WriteError> fail_write(std::string msg) { return tl::unexpected(WriteError{std::move(msg)}); }

inline tl::unexpected<FormatError> fail_eof(std::uint64_t offset, std::uint64_t needed = 0) {
  return tl::unexpected(FormatError::eof(offset, needed));
}
inline tl::unexpected<FormatError> fail_invalid(std::uint64_t offset, std::string msg) {
  return tl::unexpected(FormatError::invalid(offset, std::move(msg)));
}

}  // namespace tolvaran

#define TOLVARAN_CONCAT_INNER(a, b) a##b
#define TOLVARAN_CONCAT(a, b) TOLVARAN_CONCAT_INNER(a, b)

// Declares `decl` from the value of an expected-returning expression, or
// returns its error from the enclosing function.
//   TOLVARAN_TRY(auto width, reader.u8());
#define TOLVARAN_TRY(decl, expr) TOLVARAN_TRY_IMPL(decl, expr, TOLVARAN_CONCAT(tolvaran_try_, __LINE__))
#define TOLVARAN_TRY_IMPL(decl, expr, tmp)                 \
  auto tmp = (expr);                                       \
  if (!tmp) return tl::unexpected(std::move(tmp.error())); \
  decl = std::move(*tmp)

// Evaluates an expected<void, E> expression and returns its error, if any.
#define TOLVARAN_CHECK(expr)                                                         \
  do {                                                                               \
    auto tolvaran_check_ = (expr);                                                   \
    if (!tolvaran_check_) return tl::unexpected(std::move(tolvaran_check_.error())); \
  } while (0)
