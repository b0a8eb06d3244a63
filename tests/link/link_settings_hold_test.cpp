// The counted hold of the link's retries and reply time-out: the last hold
// to go, in whatever order, puts back what the link had before the first.
#include <gtest/gtest.h>

#include <memory>

#include "link/link_settings_hold.h"

namespace {

TEST(LinkSettingsHold, LastToGoInEitherOrderRestoresTheEarlierValues) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first closed first" : "second closed first");
    auto link = std::make_shared<LinkSettings>();
    link->NumRetries(1);
    link->TotalTimeoutConstant(2.5f);
    auto first = LinkSettingsHold::take(link, 3, 6.0f);
    EXPECT_EQ(link->NumRetries(), 3);
    EXPECT_FLOAT_EQ(link->TotalTimeoutConstant(), 6.0f);
    // A change made meanwhile is not what the holds put back.
    link->NumRetries(7);
    auto second = LinkSettingsHold::take(link, 3, 6.0f);
    EXPECT_EQ(LinkSettingsHold::holders(), 2);
    EXPECT_EQ(link->NumRetries(), 3);
    (firstGoesFirst ? first : second).reset();
    EXPECT_EQ(link->NumRetries(), 3);
    EXPECT_FLOAT_EQ(link->TotalTimeoutConstant(), 6.0f);
    (firstGoesFirst ? second : first).reset();
    EXPECT_EQ(LinkSettingsHold::holders(), 0);
    EXPECT_EQ(link->NumRetries(), 1);
    EXPECT_FLOAT_EQ(link->TotalTimeoutConstant(), 2.5f);
  }
}

}  // namespace
