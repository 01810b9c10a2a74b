#include "update/background_digest.h"

BackgroundDigest::BackgroundDigest() : thread_([this] { run(); }) {}

BackgroundDigest::~BackgroundDigest() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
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
    block_ = data;
    size_ = size;
  }
  changed_.notify_all();
}

void BackgroundDigest::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  waitIdle(lock);
}

void BackgroundDigest::waitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return block_ == nullptr; });
}

void BackgroundDigest::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return block_ != nullptr || stop_; });
    if (block_ == nullptr) return;
    platform::Sha256* sha = sha_;
    const unsigned char* data = block_;
    const std::size_t size = size_;
    lock.unlock();
    sha->Add(data, size);
    lock.lock();
    block_ = nullptr;
    changed_.notify_all();
  }
}
