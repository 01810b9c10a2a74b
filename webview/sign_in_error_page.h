// The launcher's own page in place of a sign-in page that cannot be loaded: it says so, in the
// launcher's colours, leads back to the sign-in page through its button at once, and counts down
// the pause after which the launcher loads the sign-in page again by itself.
#pragma once

#include <cstdint>
#include <string>

// The dark of the page's well in the window picture: the page's area shows it while a page loads,
// and the error page is drawn on it.
inline constexpr std::uint32_t kPageWellColour = 0x0C0E14;

// The pause before the automatic retry after the given number of failures in a row (1, 2, ...):
// 2, 4, 8 ... seconds, at most a minute.
int RetryPauseSeconds(int failures);

// Why the page could not be had; the player is told differently.
enum class SignInTrouble {
  kNoConnection,  // no answer: the player's network, or the server is unreachable
  kServiceDown,   // the server answered with an error status: the player's network is fine
};

// The trouble of a failed load that did or did not bring an HTTP error status.
SignInTrouble TroubleOf(int httpStatus);

// The page's HTML; it loads retryUrl when the player presses its button, and shows the countdown
// of pauseSeconds.
std::string SignInErrorPage(const std::string& retryUrl, int pauseSeconds, SignInTrouble trouble);
