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

void BackgroundDigest::Begin(bool inBackground) {
  std::unique_lock<std::mutex> lock(mutex_);
  waitIdle(lock);
  sha_.emplace();
  inBackground_ = inBackground;
}

void BackgroundDigest::Add(const unsigned char* data, std::size_t size) {
  if (!inBackground_) {
    sha_->Add(data, size);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdle(lock);
    block_ = data;
    size_ = size;
  }
  changed_.notify_all();
}

platform::Sha256Digest BackgroundDigest::Finish() {
  if (!inBackground_) return sha_->Finish();
  std::unique_lock<std::mutex> lock(mutex_);
  waitIdle(lock);
  return sha_->Finish();
}

void BackgroundDigest::waitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return block_ == nullptr; });
}

void BackgroundDigest::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return block_ != nullptr || stop_; });
    if (block_ == nullptr) return;
    const unsigned char* data = block_;
    const std::size_t size = size_;
    lock.unlock();
    sha_->Add(data, size);
    lock.lock();
    block_ = nullptr;
    changed_.notify_all();
  }
}
