/*
 * Reads and writes the release feed's JSON. ParseReleaseFeed parses without exceptions and checks
 * the format first. It then reads the serial, the version, the package with its entries and the
 * optional launchers, all through one Reader, which keeps only the first failure's message in
 * *error. WriteReleaseFeed builds the same shape back, with each digest written as hexadecimal
 * text, so its output parses again.
 */
#include "release/release_feed.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

constexpr int kFormat = 1;

// A version is recorded in config.ini and compared as text: printable, one line.
bool IsPrintableLine(const std::string& text) {
  // Empty text and text over 256 bytes are refused. The loop refuses every control byte below 0x20
  // and DEL, so a newline or a tab fails, while bytes of 0x80 and above (UTF-8) pass.
  if (text.empty() || text.size() > 256) return false;
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Each reader takes the member from object and fails with its name in *error.
class Reader {
 public:
  // error_ must outlive the reader, since every failure writes through it.
  explicit Reader(std::string* error) : error_(error) {}

  const Json* member(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
      fail(name, "is missing");
      return nullptr;
    }
    // The pointer points into object and is only valid while object lives.
    return &*found;
  }
  bool text(const Json& object, const char* name, std::string* value) {
    const Json* item = member(object, name);
    if (!item) return false;
    // fail always returns false, so each check can return its result directly.
    if (!item->is_string()) return fail(name, "is not a string");
    *value = item->get<std::string>();
    if (!IsPrintableLine(*value)) return fail(name, "is empty or not one printable line");
    return true;
  }
  bool number(const Json& object, const char* name, std::uint64_t* value) {
    const Json* item = member(object, name);
    if (!item) return false;
    // Only non-negative whole numbers pass. For example, "size": -1 or 1.5 gives "\"size\" is not
    // a whole number".
    if (!item->is_number_unsigned()) return fail(name, "is not a whole number");
    *value = item->get<std::uint64_t>();
    return true;
  }
  bool digest(const Json& object, const char* name, platform::Sha256Digest* value) {
    std::string hex;
    if (!text(object, name, &hex)) return false;
    // The hex must first pass text's checks, so an empty digest reports "is empty or not one
    // printable line", not the SHA-256 message.
    const std::optional<platform::Sha256Digest> parsed = platform::DigestOfHex(hex);
    if (!parsed) return fail(name, "is not a SHA-256 in hexadecimal");
    *value = *parsed;
    return true;
  }
  bool object(const Json& parent, const char* name, const Json** value) {
    *value = member(parent, name);
    if (!*value) return false;
    if (!(*value)->is_object()) return fail(name, "is not an object");
    return true;
  }
  bool fail(const std::string& name, const char* what) {
    // Only the first failure is kept; later calls leave *error as it is. ParseReleaseFeed clears
    // it before parsing, so a stale message cannot hide a new one.
    if (error_->empty()) *error_ = "\"" + name + "\" " + what;
    return false;
  }

 private:
  std::string* error_;
};

// entries must be an array of objects, each keyed in manifest->entries by its name. A name seen
// twice fails with that name quoted, for example "\"a.exe\" is listed twice".
bool ReadEntries(Reader& read, const Json& package, PackageManifest* manifest) {
  const Json* entries = read.member(package, "entries");
  if (!entries) return false;
  if (!entries->is_array()) return read.fail("entries", "is not a list");
  for (const Json& item : *entries) {
    if (!item.is_object()) return read.fail("entries", "holds something other than entries");
    std::string name;
    ManifestEntry entry;
    if (!read.text(item, "name", &name) || !read.number(item, "size", &entry.size) ||
        !read.digest(item, "sha256", &entry.sha256)) {
      return false;
    }
    if (!manifest->entries.emplace(name, entry).second) {
      return read.fail(name, "is listed twice");
    }
  }
  return true;
}

bool ReadLaunchers(Reader& read, const Json& root, std::map<std::string, LauncherBinary>* out) {
  const auto launchers = root.find("launchers");
  // A missing "launchers" is no error, and out is left untouched.
  if (launchers == root.end()) return true;
  if (!launchers->is_object()) return read.fail("launchers", "is not an object");
  for (const auto& [platform, item] : launchers->items()) {
    // Each key is a platform name; a failure inside names that platform or the member that failed.
    if (!item.is_object()) return read.fail(platform, "is not an object");
    LauncherBinary binary;
    if (!read.text(item, "url", &binary.url) || !read.number(item, "size", &binary.size) ||
        !read.digest(item, "sha256", &binary.sha256)) {
      return false;
    }
    (*out)[platform] = binary;
  }
  return true;
}

Json DigestJson(const platform::Sha256Digest& digest) {
  return platform::HexOfDigest(digest);
}

}  // namespace

std::optional<ReleaseFeed> ParseReleaseFeed(std::string_view text, std::string* error) {
  error->clear();
  // With exceptions off, malformed text yields a discarded value. A valid array or number still
  // fails is_object.
  const Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  Reader read(error);
  ReleaseFeed feed;
  std::uint64_t format = 0;
  const Json* package = nullptr;
  // format is checked before anything else, so a feed of another format is reported as such, e.g.
  // "format 2 is not known", instead of for a member it lacks.
  if (!read.number(root, "format", &format)) return std::nullopt;
  if (format != kFormat) {
    *error = "format " + std::to_string(format) + " is not known";
    return std::nullopt;
  }
  // The || chain stops at the first failing read. *package is only dereferenced after object() has
  // set it non-null and checked that it is an object.
  if (!read.number(root, "serial", &feed.serial) || !read.text(root, "version", &feed.version) ||
      !read.object(root, "package", &package) || !read.text(*package, "url", &feed.packageUrl) ||
      !read.number(*package, "size", &feed.package.size) ||
      !read.digest(*package, "directory_sha256", &feed.package.directorySha256) ||
      !ReadEntries(read, *package, &feed.package) || !ReadLaunchers(read, root, &feed.launchers)) {
    return std::nullopt;
  }
  return feed;
}

std::string WriteReleaseFeed(const ReleaseFeed& feed) {
  Json entries = Json::array();
  // The entries are a map, so they are written in name order.
  for (const auto& [name, entry] : feed.package.entries) {
    entries.push_back({{"name", name}, {"size", entry.size}, {"sha256", DigestJson(entry.sha256)}});
  }
  Json root = {
      {"format", kFormat},
      {"serial", feed.serial},
      {"version", feed.version},
      {"package",
       {{"url", feed.packageUrl},
        {"size", feed.package.size},
        {"directory_sha256", DigestJson(feed.package.directorySha256)},
        {"entries", std::move(entries)}}},
  };
  // An empty launchers map is left out entirely, matching the parser's acceptance of a missing
  // member.
  if (!feed.launchers.empty()) {
    Json launchers = Json::object();
    for (const auto& [platform, binary] : feed.launchers) {
      launchers[platform] = {
          {"url", binary.url}, {"size", binary.size}, {"sha256", DigestJson(binary.sha256)}};
    }
    root["launchers"] = std::move(launchers);
  }
  // The output is indented by one space and keeps non-ASCII as UTF-8. Invalid UTF-8 is replaced
  // rather than throwing. A trailing newline ends the text.
  return root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}
