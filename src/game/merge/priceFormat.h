#pragma once
// Amounts of money as a player reads them on a phone: at most three digits
// and a letter, so a price fits its button and a fortune fits the counter.
//
//   0 .. 999          as they are: "7", "999"
//   1000 and above    in thousands (K), millions (M) or billions (B), with one
//                     decimal while the number before the letter is below 100
//                     and none from there on: "1.2K", "12.3K", "123K", "4M"
//
// Digits are cut, never rounded up: 1999 reads "1.9K", so the counter never
// shows money the player does not have yet and a price never looks dearer
// than the counter beside it when both are the same. A trailing ".0" is
// dropped ("2K", not "2.0K"). Negative amounts read the same with a minus.
#include <cstdint>
#include <string>

std::string formatPrice(int64_t amount);

// An amount earned, shown once as a result (a race's reward, the money made
// while away): every digit while it fits a button (below 100,000), so 1046 is
// not cut to "1K"; from there on as formatPrice.
std::string formatReward(int64_t amount);

// A multiplier in its shortest decimal form after an "X": 1.5 reads "X1.5",
// 2 reads "X2". A value that is not a finite number reads "X?" (the bike page
// must still open).
std::string formatMultiplier(float mult);
