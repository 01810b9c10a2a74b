/*
 * Hashes blocks on one worker thread through a single-block handoff: Add waits until the slot is
 * empty and then fills it, and the worker hashes the block and clears the slot. Both sides spin
 * briefly on the atomic block_ before sleeping on the condition variable. The destructor drains
 * the slot before it stops and joins the worker.
 */
#include "update/background_digest.h"

#include <chrono>

namespace {

// How long either side keeps looking before it sleeps: blocks of small files come faster than a
// sleeping thread wakes up, and waking it costs the extraction more than the hashing saves.
constexpr auto kSpin = std::chrono::microseconds(100);

// Whether done() turned true within kSpin.
template <typename Done>
bool SpinUntil(const Done& done) {
  // The clock is read once for every 64 checks of done().
  const auto until = std::chrono::steady_clock::now() + kSpin;
  do {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace

BackgroundDigest::BackgroundDigest() : thread_([this] { run(); }) {}

BackgroundDigest::~BackgroundDigest() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The stop is set only once the slot is empty, so a block already handed over is still hashed.
    waitIdle(lock);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundDigest::Add(platform::Sha256& sha, const unsigned char* data, std::size_t size) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdle(lock);
    sha_ = &sha;
    size_ = size;
    // The release store publishes sha_ and size_ to a worker that checks block_ without the lock.
    block_.store(data, std::memory_order_release);
  }
  changed_.notify_all();
}

void BackgroundDigest::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  waitIdle(lock);
}

void BackgroundDigest::waitIdle(std::unique_lock<std::mutex>& lock) {
  if (block_.load(std::memory_order_acquire) == nullptr) return;
  lock.unlock();
  SpinUntil([this] { return block_.load(std::memory_order_acquire) == nullptr; });
  lock.lock();
  // The spin runs without the lock, and this wait checks again under it, so a clear that lands
  // between the spin and the lock is not missed.
  changed_.wait(lock, [this] { return block_.load(std::memory_order_relaxed) == nullptr; });
}

void BackgroundDigest::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (block_.load(std::memory_order_relaxed) == nullptr && !stop_) {
      lock.unlock();
      SpinUntil([this] { return block_.load(std::memory_order_acquire) != nullptr; });
      lock.lock();
    }
    changed_.wait(lock,
                  [this] { return block_.load(std::memory_order_relaxed) != nullptr || stop_; });
    const unsigned char* data = block_.load(std::memory_order_relaxed);
    // A null block here means the wait ended on stop_ with no block left.
    if (data == nullptr) return;
    platform::Sha256* sha = sha_;
    const std::size_t size = size_;
    lock.unlock();
    // Hashing runs unlocked so that Add can wait on the slot meanwhile.
    sha->Add(data, size);
    lock.lock();
    block_.store(nullptr, std::memory_order_release);
    changed_.notify_all();
  }
}
