/*
 * Parses a multipart/byteranges body as a state machine fed in chunks of any size. It reads a
 * preamble, then for each part a header block, its data counted off by its Content-Range, a line
 * break and the next delimiter, until the closing delimiter. Lines outside the data are gathered
 * in line_ up to kMaxLine and handed to line(); data bytes go straight to the sink with their
 * offset in the package.
 */
#include "update/multipart_ranges.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace {

// No line of a part's head, and no preamble, is longer in any server's answer.
constexpr std::size_t kMaxLine = 1024;

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

// The media type before the first semicolon is compared case-insensitively, then the parameters
// are scanned for boundary; for example, multipart/byteranges; boundary="abc" yields abc.
std::optional<std::string> MultipartRanges::Boundary(std::string_view contentType) {
  const std::size_t semicolon = contentType.find(';');
  if (!platform::EqualsIgnoringAsciiCase(TrimEnd(contentType.substr(0, semicolon)),
                                         "multipart/byteranges")) {
    return std::nullopt;
  }
  std::string_view parameters =
      semicolon == std::string_view::npos ? "" : contentType.substr(semicolon + 1);
  while (!parameters.empty()) {
    const std::size_t next = parameters.find(';');
    const std::string_view parameter = TrimStart(parameters.substr(0, next));
    parameters = next == std::string_view::npos ? "" : parameters.substr(next + 1);
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos ||
        !platform::EqualsIgnoringAsciiCase(TrimEnd(parameter.substr(0, equals)), "boundary")) {
      continue;
    }
    std::string_view value = TrimEnd(TrimStart(parameter.substr(equals + 1)));
    // Only a value quoted at both ends loses its quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A boundary is 1 to 70 characters.
    if (value.empty() || value.size() > 70) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

bool MultipartRanges::feed(std::span<const char> bytes, const PartSink& sink) {
  while (!bytes.empty()) {
    if (state_ == State::kEpilogue) return true;
    if (state_ == State::kData) {
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left_, bytes.size()));
      // at is the package offset of the next byte: for part 100-199 with left_ 40, it is 199 + 1 -
      // 40 = 160.
      const std::uint64_t at = part_->last + 1 - left_;
      left_ -= piece;
      // The line break after the data then arrives as an empty line in kDataEnd.
      if (left_ == 0) state_ = State::kDataEnd;
      if (!sink(*part_, at, bytes.first(piece))) return false;
      bytes = bytes.subspan(piece);
      continue;
    }
    const auto end = std::find(bytes.begin(), bytes.end(), '\n');
    const std::size_t taken = static_cast<std::size_t>(end - bytes.begin());
    // The cap counts bytes held across calls, so a line split over chunks is still bounded.
    if (line_.size() + taken > kMaxLine) return false;
    line_.append(bytes.data(), taken);
    if (end == bytes.end()) {
      // The closing delimiter may end the body without a line break.
      if (state_ == State::kDelimiter && line_ == delimiter_ + "--") state_ = State::kEpilogue;
      return true;
    }
    bytes = bytes.subspan(taken + 1);
    // Moving the line out and clearing line_ leaves it empty and definite before line() runs.
    const std::string text = std::move(line_);
    line_.clear();
    if (!line(TrimEnd(text))) return false;
  }
  return true;
}

bool MultipartRanges::line(std::string_view text) {
  switch (state_) {
    case State::kPreamble:
      if (text == delimiter_) {
        state_ = State::kHeaders;
        return true;
      }
      // Each preamble line counts its newline, and the whole preamble may not exceed kMaxLine.
      preambleBytes_ += text.size() + 1;
      return preambleBytes_ <= kMaxLine;
    case State::kHeaders: {
      if (text.empty()) {
        // Headers that end without a Content-Range leave the part's length unknown, so the body is
        // rejected.
        if (!part_) return false;
        // The range is inclusive: bytes 100-199 give 100 bytes of data.
        left_ = part_->last - part_->first + 1;
        state_ = State::kData;
        return true;
      }
      const std::size_t colon = text.find(':');
      if (colon == std::string_view::npos) return false;
      if (platform::EqualsIgnoringAsciiCase(TrimEnd(text.substr(0, colon)), "Content-Range")) {
        part_ = ParseContentRange(TrimStart(text.substr(colon + 1)));
        if (!part_) return false;
      }
      return true;
    }
    case State::kDataEnd:
      // The line break that ends a part's data belongs to the delimiter after it.
      if (!text.empty()) return false;
      state_ = State::kDelimiter;
      return true;
    case State::kDelimiter:
      // The range is dropped so that the next part must bring its own Content-Range.
      part_.reset();
      if (text == delimiter_) {
        state_ = State::kHeaders;
        return true;
      }
      // The closing delimiter is the delimiter followed by exactly two dashes.
      if (text.size() == delimiter_.size() + 2 && text.starts_with(delimiter_) &&
          text.ends_with("--")) {
        state_ = State::kEpilogue;
        return true;
      }
      return false;
    case State::kData:
    case State::kEpilogue:
      break;
  }
  return true;
}
