// The body of an answer to several ranges at once (multipart/byteranges): parts one after another,
// each with its own Content-Range, between delimiter lines. Read as it streams in, with no more
// held than one header line; every byte of it comes from the server and is checked as such.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "update/package_connection.h"

class MultipartRanges {
 public:
  // The boundary a Content-Type of multipart/byteranges names; nothing for any other type.
  static std::optional<std::string> Boundary(std::string_view contentType);

  explicit MultipartRanges(std::string boundary) : delimiter_("--" + std::move(boundary)) {}

  // Receives a part's bytes as they come: the part's range, and where in the package the first of
  // them lies. Returning false stops the reading.
  using PartSink =
      std::function<bool(const ContentRange& part, std::uint64_t at, std::span<const char> bytes)>;
  // False when the body is not what the format allows, or the sink said stop.
  bool feed(std::span<const char> bytes, const PartSink& sink);
  // The closing delimiter has been read.
  bool finished() const { return state_ == State::kEpilogue; }

 private:
  enum class State { kPreamble, kHeaders, kData, kDataEnd, kDelimiter, kEpilogue };
  bool line(std::string_view text);

  std::string delimiter_;
  State state_ = State::kPreamble;
  std::string line_;
  std::size_t preambleBytes_ = 0;
  std::optional<ContentRange> part_;
  std::uint64_t left_ = 0;  // of the part's data
};
