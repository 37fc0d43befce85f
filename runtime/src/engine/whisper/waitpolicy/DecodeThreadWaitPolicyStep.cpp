// The loader starts libraries in the reverse of the order it finds them in, a library's
// dependencies always first; it finds a program's own libraries first, then theirs, level by
// level. Qt's hashing library, which a program finds at the second level, brings the OpenMP
// runtime, so a library that must start before that runtime must be found at the third level
// or below: the program needs DecodeThreadWaitPolicy.cpp's library, which needs this one, which
// needs the setter.
extern "C" bool pellumarDecodeThreadWaitPolicyAdded();

extern "C" [[gnu::visibility("default")]] bool pellumarDecodeThreadWaitPolicyStepAdded() {
  return pellumarDecodeThreadWaitPolicyAdded();
}

extern "C" void pellumarDecodeThreadSettingsTakeBack();

extern "C" [[gnu::visibility("default")]] void pellumarDecodeThreadSettingsStepTakeBack() {
  pellumarDecodeThreadSettingsTakeBack();
}
