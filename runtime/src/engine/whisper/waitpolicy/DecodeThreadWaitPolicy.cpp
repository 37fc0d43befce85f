// What the programs link: the first of two steps down to the library that sets the policy
// (DecodeThreadWaitPolicyStep.cpp says why).
extern "C" bool pellumarDecodeThreadWaitPolicyStepAdded();

extern "C" [[gnu::visibility("default")]] bool pellumarDecodeThreadWaitPolicyWasAdded() {
  return pellumarDecodeThreadWaitPolicyStepAdded();
}

extern "C" void pellumarDecodeThreadSettingsStepTakeBack();

extern "C" [[gnu::visibility("default")]] void pellumarDecodeThreadSettingsTakenBack() {
  pellumarDecodeThreadSettingsStepTakeBack();
}
