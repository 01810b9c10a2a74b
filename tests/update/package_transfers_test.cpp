// Several ranges to a request: the multipart body read as it streams in (fed whole and byte by
// byte), and ranges asked of nginx several at a time coming back each to its own range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/update/update_fixture.h"
#include "update/download_setup.h"
#include "update/multipart_ranges.h"
#include "update/package_transfers.h"

namespace {

using testing_support::NginxServer;
using testing_support::TempDir;

// A part as the sink saw it: "first-last/total:bytes", the bytes of consecutive calls joined.
std::vector<std::string> Parts(const std::string& body, std::size_t piece, bool* read,
                               bool* finished) {
  // Feeds body to a parser for boundary B0UND in pieces of piece bytes, stopping at the first feed
  // that returns false; finished is read after the last piece fed.
  MultipartRanges multipart("B0UND");
  std::vector<std::string> parts;
  std::uint64_t expected = 0;
  *read = true;
  for (std::size_t at = 0; at < body.size() && *read; at += piece) {
    const std::string bytes = body.substr(at, piece);
    *read = multipart.feed(
        bytes, [&](const ContentRange& part, std::uint64_t where, std::span<const char> data) {
          // A new entry starts on the first call, after a gap from the previous call's end, or at
          // a part's first byte; part 2-5 fed byte by byte arrives at 2, 3, 4, 5 and joins into
          // "2-5/20:abcd", and the next call, at 10, opens "10-10/20:x".
          if (parts.empty() || where != expected || where == part.first) {
            parts.push_back(std::to_string(part.first) + "-" + std::to_string(part.last) + "/" +
                            std::to_string(part.total) + ":");
          }
          parts.back().append(data.data(), data.size());
          // The offset the next call would have if it continued the same part.
          expected = where + data.size();
          return true;
        });
  }
  *finished = multipart.finished();
  return parts;
}

struct MultipartCase {
  const char* name;
  std::string body;
  bool read;
  bool finished;
  std::vector<std::string> parts;
};

// Content-Range 2-5 promises exactly the four bytes abcd; the Content-Type line before it must be
// passed over.
const std::string kPartA =
    "--B0UND\r\nContent-Type: application/zip\r\nContent-Range: bytes 2-5/20\r\n\r\nabcd";
// A lowercase header name with no space after the colon must still be read; 10-10 is a single
// byte.
const std::string kPartB = "\r\n--B0UND\r\ncontent-range:bytes 10-10/20\r\n\r\nx";

class MultipartRangesTest : public testing::TestWithParam<MultipartCase> {};

TEST_P(MultipartRangesTest, ReadsPartsByTheirContentRange) {
  const MultipartCase& row = GetParam();
  // Every body is fed once whole and once a byte at a time, and both must give the same results.
  for (const std::size_t piece : {row.body.size(), std::size_t{1}}) {
    bool read = false;
    bool finished = false;
    const std::vector<std::string> parts = Parts(row.body, piece, &read, &finished);
    EXPECT_EQ(read, row.read) << piece;
    EXPECT_EQ(finished, row.finished) << piece;
    // A body found wrong may have handed on some bytes before; they are not looked at.
    if (row.read) {
      EXPECT_EQ(parts, row.parts) << piece;
    }
  }
}

// The delimiter case holds nine data bytes, "--B0UND" with its CRLF, taken by the count of its
// range rather than as a boundary; a body without the closing delimiter reads well but is not
// finished; the failing bodies lack a Content-Range, end past their total (last byte 5 of a total
// of 5), run a byte past their range, use another boundary, or never end a header line or the
// preamble.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MultipartRangesTest,
    testing::Values(
        MultipartCase{"AsNginxSendsIt",
                      "\r\n" + kPartA + kPartB + "\r\n--B0UND--\r\n",
                      true,
                      true,
                      {"2-5/20:abcd", "10-10/20:x"}},
        MultipartCase{"DataThatLooksLikeADelimiter",
                      "--B0UND\r\nContent-Range: bytes 0-8/9\r\n\r\n--B0UND\r\n\r\n--B0UND--",
                      true,
                      true,
                      {"0-8/9:--B0UND\r\n"}},
        MultipartCase{"NotYetEnded", kPartA + kPartB, true, false, {"2-5/20:abcd", "10-10/20:x"}},
        MultipartCase{
            "PartWithoutContentRange", "--B0UND\r\nContent-Type: x\r\n\r\nabcd", false, false, {}},
        MultipartCase{"ContentRangeOutOfItsTotal",
                      "--B0UND\r\nContent-Range: bytes 2-5/5\r\n\r\nabcd",
                      false,
                      false,
                      {}},
        MultipartCase{"DataLongerThanItsRange", kPartA + "e\r\n--B0UND--\r\n", false, false, {}},
        MultipartCase{"OtherBoundary", kPartA + "\r\n--OTHER\r\n", false, false, {}},
        MultipartCase{"EndlessHeaderLine",
                      "--B0UND\r\nContent-Range: bytes 2-5/20" + std::string(2000, ' '),
                      false,
                      false,
                      {}},
        MultipartCase{
            "EndlessPreamble", std::string(3000, 'p') + "\r\n" + kPartA, false, false, {}}),
    [](const testing::TestParamInfo<MultipartCase>& info) { return std::string(info.param.name); });

// Only a multipart/byteranges type yields a boundary; the type and parameter name match without
// regard to case, a quoted value is unquoted, and 71 characters is over the 70 that RFC 2046
// allows for a boundary.
TEST(MultipartRangesTest, BoundaryOnlyOfByteRanges) {
  EXPECT_EQ(MultipartRanges::Boundary("multipart/byteranges; boundary=00000000000000000001"),
            "00000000000000000001");
  EXPECT_EQ(MultipartRanges::Boundary("Multipart/ByteRanges;charset=x; BOUNDARY=\"a b\""), "a b");
  EXPECT_EQ(MultipartRanges::Boundary("multipart/mixed; boundary=x"), std::nullopt);
  EXPECT_EQ(MultipartRanges::Boundary("application/zip"), std::nullopt);
  EXPECT_EQ(MultipartRanges::Boundary("multipart/byteranges"), std::nullopt);
  EXPECT_EQ(MultipartRanges::Boundary("multipart/byteranges; boundary=" + std::string(71, 'b')),
            std::nullopt);
}

// Forty scattered ranges on three connections: three requests of several ranges each, and every
// range's bytes are its own.
TEST(PackageTransfersTest, SeveralRangesToARequestComeBackEachToItsRange) {
  // The downloads must be set up before any transfer runs.
  ASSERT_TRUE(SetUpDownloads());
  const TempDir served;
  const std::string file = update_fixture::Noise(1 << 20, 3);
  testing_support::WriteFile(served / "p.bin", file);
  const NginxServer nginx(served.path());
  std::vector<ByteSpan> ranges;
  // Range i covers [i * 25000, i * 25000 + 1 + i * 311): range 0 is one byte at 0 and range 39
  // runs from 975000 to 987130, so the ranges never touch and all end inside the 1 MiB file.
  for (std::uint64_t i = 0; i < 40; ++i) ranges.push_back({i * 25000, i * 25000 + 1 + i * 311});

  PackageTransfers transfers(nginx.Url("p.bin"), 10, "");
  std::vector<std::string> received(ranges.size());
  EXPECT_TRUE(transfers.run(
      ranges, "", 3, [&](std::size_t index, const ResponseHead& head, std::span<const char> bytes) {
        EXPECT_EQ(head.status, 206);
        // The last byte of a Content-Range is inclusive, hence end - 1.
        EXPECT_EQ(head.range,
                  (ContentRange{ranges[index].begin, ranges[index].end - 1, file.size()}));
        received[index].append(bytes.data(), bytes.size());
        return PackageTransfers::Next::kGoOn;
      }));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_EQ(received[i], file.substr(ranges[i].begin, ranges[i].end - ranges[i].begin)) << i;
  }
  const std::vector<NginxServer::Request> requests = nginx.Requests();
  // Forty ranges on three connections come as exactly three requests, each a 206 whose Range
  // header lists several ranges separated by commas.
  EXPECT_EQ(requests.size(), 3u);
  for (const NginxServer::Request& request : requests) {
    EXPECT_EQ(request.status, 206);
    EXPECT_NE(request.range.find(','), std::string::npos) << request.range;
  }
}

}  // namespace
