#pragma once

#include <algorithm>

/** A linear ramp to a target over a fixed number of samples, with the framework's linear
    SmoothedValue arithmetic step for step: each sample adds the step, the last one lands on the
    target, and skip adds numSamples x step at once. Its reads of many samples keep the value in a
    register, so the ramp's chain of additions does not pass through memory on every sample.
*/
class LinearSmoother
{
public:
    /** A new ramp length in samples; the value jumps to the target. */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    /** Starts a ramp from the current value to newValue (a jump when the ramp length is 0). */
    void setTargetValue (float newValue) noexcept
    {
        if (newValue == target)
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        --countdown;

        if (isSmoothing())
            currentValue += step;
        else
            currentValue = target;

        return currentValue;
    }

    /** The next length values into values: exactly what length calls of getNextValue return. */
    void read (float* values, int length) noexcept
    {
        const auto steps = std::min (length, stepsBeforeTarget());
        auto value = currentValue;
        const auto ownStep = step;

        for (int i = 0; i < steps; ++i)
            values[i] = value += ownStep;

        countdown -= steps;

        // The sample after the last step lands on the target.
        if (steps < length && isSmoothing())
        {
            countdown = 0;
            value = target;
        }

        currentValue = value;
        std::fill (values + steps, values + length, target);
    }

    /** read for this smoother and other side by side, so that their chains of additions overlap. */
    void readAlongside (LinearSmoother& other, float* values, float* otherValues, int length) noexcept
    {
        const auto both = std::min ({ length, stepsBeforeTarget(), other.stepsBeforeTarget() });
        auto value = currentValue, otherValue = other.currentValue;
        const auto ownStep = step, otherStep = other.step;

        for (int i = 0; i < both; ++i)
        {
            values[i] = value += ownStep;
            otherValues[i] = otherValue += otherStep;
        }

        currentValue = value;
        other.currentValue = otherValue;
        countdown -= both;
        other.countdown -= both;

        read (values + both, length - both);
        other.read (otherValues + both, length - both);
    }

    /** Advances by numSamples samples at once. */
    float skip (int numSamples) noexcept
    {
        if (numSamples >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }

        currentValue += step * (float) numSamples;
        countdown -= numSamples;
        return currentValue;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept { return target; }

private:
    /** How many of the next samples add the step before the one that lands on the target. */
    int stepsBeforeTarget() const noexcept { return std::max (0, countdown - 1); }

    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};
