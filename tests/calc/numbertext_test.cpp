// SPDX-License-Identifier: MIT
#include "teilwerk/numbertext.h"

#include <gtest/gtest.h>

TEST(DecimalSeparator, OneCharacterOrPoint) {
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u","), u',');
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u""), u'.');
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u",,"), u'.');
}
