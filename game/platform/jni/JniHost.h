#pragma once
// The host when the game runs inside the Android application: each Host call
// becomes a static Java method call through JniCaller. A missing class or
// method is skipped and answered with the safe value (no video ready); only
// the exit dialog logs its absence. Install it with setHost once JNI_OnLoad
// has stored the JVM.
#include "game/platform/Host.h"

class JniHost : public Host {
  public:
    // The host's bridge class (rewarded video, rating).
    static constexpr const char* kBridgeClass = "com/android/client/Tolvo";
    // The cross-promotion class, named in dotted form; it shows the exit dialog.
    static constexpr const char* kExitDialogClass = "com.qz.adscpi.QZAdsCpi";

    // The class names can be replaced, which lets tests point at missing classes.
    explicit JniHost(const char* bridgeClass = kBridgeClass, const char* exitDialogClass = kExitDialogClass)
        : bridgeClass_(bridgeClass), exitDialogClass_(exitDialogClass)
    {
    }

    bool hasRewardAd() override;
    void showRewardAd(int id) override;
    void rate() override;
    void showAdExitDialog() override;

  private:
    const char* bridgeClass_;
    const char* exitDialogClass_;
};
