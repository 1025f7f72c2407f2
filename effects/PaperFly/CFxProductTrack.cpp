/*
 * Multiplies the values of all present children at t, skipping empty slots.
 */
#include "effects/PaperFly/CFxProductTrack.h"

float CFxProductTrack::Evaluate(float t) {
    float product = 1.0f;
    for (int i = 0; i < GetCount(); ++i)
        if (CFxFloatValue* child = Child(i))
            product *= child->Evaluate(t);
    return product;
}
