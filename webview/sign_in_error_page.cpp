/*
 * Builds the error page's HTML by joining fixed fragments around a title, a text, the retry URL as
 * a script string and the pause in seconds. It also computes the doubling retry pause and maps a
 * load's HTTP status to the kind of trouble shown.
 */
#include "webview/sign_in_error_page.h"

#include <algorithm>

#include "platform/js_string.h"

namespace {

// The pause starts here and doubles with each further failure until it reaches the cap.
constexpr int kFirstPauseSeconds = 2;
constexpr int kLongestPauseSeconds = 60;

constexpr char kHead[] = R"HTML(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>)HTML";

constexpr char kAfterTitle[] = R"HTML(</title>
<style>
  html, body { margin: 0; height: 100%; overflow: hidden; cursor: default; user-select: none;
               background: linear-gradient(#0c0e14, #090a0f); color: #d9dde6;
               font: 15px/1.6 "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif; }
  main { display: flex; flex-direction: column; height: 100%; align-items: center;
         justify-content: center; text-align: center; }
  .mark { width: 56px; height: 56px; border-radius: 50%; border: 2px solid #e7b054;
          color: #e7b054; font: bold 32px/56px sans-serif; margin-bottom: 18px; }
  h1 { margin: 0 0 8px; font-size: 22px; font-weight: bold; color: #e7b054; letter-spacing: .1em; }
  p { margin: 0; color: #a9b0c2; }
  button { margin-top: 26px; min-width: 160px; padding: 9px 28px; border: 0; border-radius: 6px;
           background: linear-gradient(#ffda85, #e7b054 60%, #c27a2e); color: #241a08;
           font: bold 16px "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif;
           letter-spacing: .3em; cursor: pointer; }
  button:hover { filter: brightness(1.08); }
  #next { margin-top: 14px; font-size: 13px; color: #7d859a; }
</style>
</head>
<body>
<main>
  <div class="mark">!</div>
  <h1>)HTML";

constexpr char kAfterHeading[] = R"HTML(</h1>
  <p>)HTML";

constexpr char kAfterText[] = R"HTML(</p>
  <button id="retry" type="button">重试</button>
  <div id="next"></div>
</main>
<script>
)HTML";

// The script uses target and left, which SignInErrorPage declares just before this fragment, so
// the fragment must stay last.
constexpr char kTail[] = R"HTML(
  const retry = () => { location.href = target; };
  document.getElementById('retry').addEventListener('click', retry);
  const next = document.getElementById('next');
  // The launcher itself loads the page again when the pause is over; this only shows how long.
  const tick = () => {
    if (left <= 0) {
      next.textContent = '正在重试…';
      return;
    }
    next.textContent = left + ' 秒后自动重试';
    left -= 1;
    setTimeout(tick, 1000);
  };
  tick();
</script>
</body>
</html>
)HTML";

}  // namespace

int RetryPauseSeconds(int failures) {
  int pause = kFirstPauseSeconds;
  // failures 1 gives 2 and 3 gives 8; at 6 the pause reaches 64, the loop stops and min gives 60,
  // and the early stop keeps large counts from overflowing. A count of 0 or less gives 2.
  for (int i = 1; i < failures && pause < kLongestPauseSeconds; ++i) pause *= 2;
  return std::min(pause, kLongestPauseSeconds);
}

SignInTrouble TroubleOf(int httpStatus) {
  return httpStatus != 0 ? SignInTrouble::kServiceDown : SignInTrouble::kNoConnection;
}

std::string SignInErrorPage(const std::string& retryUrl, int pauseSeconds, SignInTrouble trouble) {
  const bool down = trouble == SignInTrouble::kServiceDown;
  const std::string title = down ? "登录服务暂时不可用" : "无法连接登录服务器";
  const std::string text =
      down ? "登录服务器繁忙或正在维护，请稍后再试。" : "请检查网络连接，稍后再试。";
  // The title fills both the document title and the heading, and retryUrl goes through JsString so
  // that it appears in the script as a string literal.
  return kHead + title + kAfterTitle + title + kAfterHeading + text + kAfterText +
         ("  const target = " + platform::JsString(retryUrl) +
          ";\n  let left = " + std::to_string(pauseSeconds) + ";") +
         kTail;
}
