// SHA-256 of an entry's content taken on a thread of its own, one block at a time, so that hashing
// a block overlaps with inflating the next one and writing this one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sha256.h"

class BackgroundDigest {
 public:
  BackgroundDigest();
  // Waits for the block under way.
  ~BackgroundDigest();
  BackgroundDigest(const BackgroundDigest&) = delete;
  BackgroundDigest& operator=(const BackgroundDigest&) = delete;

  // Starts the digest of a new content, once the block under way is done. A small content is
  // hashed on the caller's thread: handing its few blocks over would cost more than it saves.
  void Begin(bool inBackground);
  // Hands a block over once the previous one is done; it must stay as it is until the next Add,
  // Begin or Finish returns.
  void Add(const unsigned char* data, std::size_t size);
  // The digest of every block handed over since Begin.
  platform::Sha256Digest Finish();

 private:
  void run();
  // With the lock held: until no block is under way.
  void waitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  const unsigned char* block_ = nullptr;
  std::size_t size_ = 0;
  bool stop_ = false;
  bool inBackground_ = true;  // the caller's alone
  // Touched by the thread only while block_ is set, and by the caller only while it is not.
  std::optional<platform::Sha256> sha_;
  std::thread thread_;  // last: started once everything it uses exists
};
