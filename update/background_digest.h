// SHA-256 of entries' contents taken on a thread of its own, one block at a time, so that hashing
// a block overlaps with inflating the next one, of the same entry or of the next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/sha256.h"

class BackgroundDigest {
 public:
  BackgroundDigest();
  // Waits for the block under way.
  ~BackgroundDigest();
  BackgroundDigest(const BackgroundDigest&) = delete;
  BackgroundDigest& operator=(const BackgroundDigest&) = delete;

  // Hands a block over to be added to sha, once the block before it (of whichever digest) is
  // done. The block and sha must stay as they are until the next Add or Wait returns.
  void Add(platform::Sha256& sha, const unsigned char* data, std::size_t size);
  // Until every block handed over is done.
  void Wait();

 private:
  void run();
  // With the lock held: until no block is under way.
  void waitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  platform::Sha256* sha_ = nullptr;
  // Set under the lock; read without it by a side that looks before it sleeps.
  std::atomic<const unsigned char*> block_ = nullptr;
  std::size_t size_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last: started once everything it uses exists
};
