#pragma once

// The product of several value sources at t (1 without any): a swing scaled by an
// envelope.

#include "effects/PaperFly/CFxSumTrack.h"

class CFxProductTrack : public CFxSumTrack {
public:
    using CFxSumTrack::CFxSumTrack;
    float Evaluate(float t) override;
};
