#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The daily reward panel of the main screen. Its cards, claim and coin flight come with the coins;
// today it holds the two events others subscribe to, raised by nothing yet.
class DailyRewardHandler : public Component {
public:
    static Event<int> OnRewardRecieved;  // coins of a claim arrive
    static Event<> OnRewardClosed;       // the panel has closed after a claim

    static void ResetStatics();
};
