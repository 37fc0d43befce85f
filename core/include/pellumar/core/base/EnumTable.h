#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>

namespace pellumar {

// One case of an enumeration with the text it is stored and exchanged as.
template <typename Enum>
struct EnumRawValue {
  Enum value;
  const char* rawValue;
};

// The stored raw values of an enumeration, one row a case, so that the text of a case and the
// case of a text are read from the same place and cannot drift apart. Raw values are Latin-1.
template <typename Enum, std::size_t N>
class EnumTable {
 public:
  constexpr explicit EnumTable(const std::array<EnumRawValue<Enum>, N>& rows) : rows_(rows) {}

  // The raw value of `value`; empty for a value outside the table.
  QString toString(Enum value) const {
    for (const auto& row : rows_) {
      if (row.value == value) return QString::fromLatin1(row.rawValue);
    }
    return {};
  }

  // The case whose raw value is exactly `rawValue` (case-sensitive); nothing for any other text.
  std::optional<Enum> fromString(const QString& rawValue) const {
    for (const auto& row : rows_) {
      if (rawValue == QLatin1String(row.rawValue)) return row.value;
    }
    return std::nullopt;
  }

 private:
  std::array<EnumRawValue<Enum>, N> rows_;
};

// Builds a table from a braced list of {case, raw value} rows:
//   constexpr auto table = makeEnumTable<Mode>({{Mode::off, "off"}, {Mode::on, "on"}});
template <typename Enum, std::size_t N>
constexpr EnumTable<Enum, N> makeEnumTable(const EnumRawValue<Enum> (&rows)[N]) {
  std::array<EnumRawValue<Enum>, N> copy{};
  for (std::size_t i = 0; i < N; ++i) copy[i] = rows[i];
  return EnumTable<Enum, N>(copy);
}

}  // namespace pellumar
