#pragma once
// The engine's clocks. Game time follows the time scale; real time does not.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kFixedStep = 0.02;

    /// Game time in seconds since the engine started (scaled).
    double time() const { return time_; }
    /// Real time in seconds since the engine started (unscaled).
    double realtime() const { return realtime_; }
    /// This frame's game duration; inside a physics-step callback it reads as the fixed step.
    float deltaTime() const { return inFixedStep_ ? float(kFixedStep) : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Frame time smoothed over the last frames, for frame-rate readouts.
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return float(kFixedStep); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    /// Game time at the start of the physics step that is running (or ran last).
    double fixedTime() const { return fixedTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Advances both clocks by one frame of `realSeconds` and returns the number of physics steps
    /// that became due. At most `kMaxStepsPerFrame` are run, so a long stall does not spiral.
    int advance(double realSeconds) {
        ++frameCount_;
        unscaledDeltaTime_ = float(realSeconds);
        deltaTime_ = float(realSeconds * timeScale_);
        realtime_ += realSeconds;
        time_ += realSeconds * timeScale_;
        smoothDeltaTime_ = frameCount_ == 1 ? unscaledDeltaTime_
                                            : smoothDeltaTime_ + (unscaledDeltaTime_ - smoothDeltaTime_) * 0.2f;
        int steps = 0;
        // A tiny tolerance keeps 50 steps per second from losing one to rounding.
        while (fixedTime_ + kFixedStep <= time_ + 1e-9 && steps < kMaxStepsPerFrame) {
            ++steps;
            fixedTime_ += kFixedStep;
        }
        if (steps == kMaxStepsPerFrame && fixedTime_ + kFixedStep <= time_) fixedTime_ = time_;
        return steps;
    }

    void setInFixedStep(bool v) { inFixedStep_ = v; }

    static constexpr int kMaxStepsPerFrame = 8;

private:
    double time_ = 0;
    double realtime_ = 0;
    double fixedTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float smoothDeltaTime_ = 0;
    float timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

}  // namespace engine
