// The launcher's own page in place of a sign-in page that cannot be loaded: it says so, in the
// launcher's colours, and leads back to the sign-in page through its button at once, or by itself
// after a pause.
#pragma once

#include <cstdint>
#include <string>

// The dark of the page's well in the window picture: the page's area shows it while a page loads,
// and the error page is drawn on it.
inline constexpr std::uint32_t kPageWellColour = 0x0C0E14;

// The pause before the automatic retry after the given number of failures in a row (1, 2, ...):
// 2, 4, 8 ... seconds, at most a minute.
int RetryPauseSeconds(int failures);

// The page's HTML; it loads retryUrl after pauseSeconds, or when the player presses its button.
std::string SignInErrorPage(const std::string& retryUrl, int pauseSeconds);
