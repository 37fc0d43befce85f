/*
 * Shared machines and a profile builder for the onboarding tests, declared inline so that several
 * test sources can include them.
 */
#pragma once

#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// 64-bit, because 64 * GiB is 2^36.
inline constexpr quint64 GiB = 1ULL << 30;
inline const HardwareProfile mac8(8 * GiB, 8, QStringLiteral("Apple Silicon"), 1LL << 40);
inline const HardwareProfile linuxPC(64 * GiB, 16, QStringLiteral("x86_64"), 1LL << 40);

inline LanguageProfile spoken(const char* code) { return {QString::fromLatin1(code), TranscriptionOutputMode::spokenLanguage}; }

}  // namespace pellumar
