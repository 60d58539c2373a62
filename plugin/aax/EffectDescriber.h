#pragma once

#include "OstAaxInterface.h"

namespace Ostrel::aax
{
/** Describes the effect to the host at registration. The layouts come from a short-lived processor
    built (and destroyed) for the purpose, so the processor's construction also runs then. */
class EffectDescriber
{
public:
    /** Fills the description: the identity, then one component per channel layout that the processor
        accepts among mono to mono and stereo to stereo. False when it accepts none. */
    static bool describe (OstAaxEffectDescription& description);
};
}
