/*
 * Checks that decimal numbers are parsed, added and subtracted exactly, are written in one
 * canonical form, and yield sort keys whose byte order is their numeric order.
 */
#include "backend/store/number.h"

#include <gmock/gmock.h>

#include "backend/store/refusal.h"

namespace backend {
namespace {

TEST(Number, HasOneSpellingAndExactSums) {
  const std::pair<const char*, const char*> spellings[] = {
      {"-0.0", "0"}, {"+007", "7"},        {"1.50", "1.5"},
      {".5", "0.5"}, {"-25E-3", "-0.025"}, {"1.2e+3", "1200"}};
  for (const auto& [written, spelling] : spellings) EXPECT_EQ(Number(written).Text(), spelling);

  EXPECT_EQ((Number("0.1") + Number("0.2")).Text(), "0.3");
  EXPECT_EQ((Number("0.08") - Number("0")).Text(), "0.08");
  EXPECT_EQ((Number("9223372036854775807") + Number("1")).Text(), "9223372036854775808");
  // The exact sum would need 61 digits, from 10^30 down to 10^-30, so it is refused rather than
  // rounded.
  EXPECT_THROW(Number("1e30") + Number("1e-30"), Invalid);
  for (const char* text :
       {"", "-", ".", "1e", "e1", "1e+-1", "0x10", " 1", "1e126", "1e-131", "1e99999"}) {
    EXPECT_THROW(Number{text}, Invalid) << text;
  }
}

TEST(Number, SortsByValueWhateverFollowsItsKey) {
  const char* ascending[] = {"-9e125", "-11", "-10",  "-1.01", "-1", "-1e-130", "0",
                             "1e-130", "1",   "1.01", "10",    "11", "9e125"};
  for (std::size_t next = 1; next < std::size(ascending); ++next) {
    // The appended byte is the highest there is. If the key of 1 were a prefix of the key of 1.01,
    // it would make 1 sort last, so this rules out such prefixes.
    EXPECT_LT(Number(ascending[next - 1]).SortKey() + "\xff", Number(ascending[next]).SortKey())
        << ascending[next];
  }
}

}  // namespace
}  // namespace backend
