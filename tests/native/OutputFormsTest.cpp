// The console program's output forms: JSON strings, CSV fields and the lines built from them.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "console/CsvText.h"
#include "console/JsonText.h"
#include "console/OutcomeRecord.h"
#include "console/Utf8.h"
#include "JsonValue.h"

namespace {

// One JSON string literal read as a strict JSON reader reads it (the one the console tests read
// fanlet's output with); nullopt where it would refuse it, or where the text is not one string.
std::optional<std::wstring> ReadJsonString(const std::wstring& literal) {
  const auto value = testing_support::JsonValue::Parse(core::ToUtf8(literal));
  if (!value || value->type != testing_support::JsonValue::Type::String) return std::nullopt;
  return value->string;
}

// The fields of one CSV record (RFC 4180); nullopt when it is malformed.
std::optional<std::vector<std::wstring>> ReadCsvRecord(const std::wstring& row) {
  std::vector<std::wstring> fields(1);
  size_t i = 0;
  while (i <= row.size()) {
    if (i < row.size() && row[i] == L'"') {
      ++i;
      for (;;) {
        if (i >= row.size()) return std::nullopt;
        if (row[i] == L'"') {
          if (i + 1 < row.size() && row[i + 1] == L'"') {
            fields.back() += L'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        fields.back() += row[i++];
      }
      if (i < row.size() && row[i] != L',') return std::nullopt;
    } else {
      while (i < row.size() && row[i] != L',') {
        if (row[i] == L'"' || row[i] == L'\n' || row[i] == L'\r') return std::nullopt;
        fields.back() += row[i++];
      }
    }
    if (i >= row.size()) break;
    ++i;  // the comma
    fields.emplace_back();
  }
  return fields;
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsTheRest) {
  const struct { std::wstring in; std::wstring out; } cases[] = {
      {L"", L"\"\""},
      {L"C:\\Users\\anna", L"\"C:\\\\Users\\\\anna\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\nb\tc\rd", L"\"a\\nb\\tc\\rd\""},
      {std::wstring(1, L'\x01') + L"\x1f\x7f", L"\"\\u0001\\u001f\\u007f\""},
      {L"\x00e9\x4e2d/", L"\"\x00e9\x4e2d/\""},
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, std::wstring{L'"', wchar_t(0xD83D), wchar_t(0xDE00), L'"'}},
      {std::wstring{L'a', wchar_t(0xDE00)}, L"\"a\\ude00\""},
      {std::wstring{wchar_t(0xD83D)}, L"\"\\ud83d\""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::JsonString(c.in), c.out);
}

TEST(JsonString, AnyTextReadsBackExactly) {
  std::mt19937 rng(3);
  const wchar_t pool[] = {L'a', L'"', L'\\', L'/', L'\n', L'\x01', L'\x7f', L',', L' ', wchar_t(0xD83D),
                          wchar_t(0xDE00), L'\x00e9', L'\x4e2d', L'\0'};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text(rng() % 10, L' ');
    for (wchar_t& c : text) c = pool[rng() % std::size(pool)];
    const auto back = ReadJsonString(core::JsonString(text));
    ASSERT_TRUE(back.has_value()) << core::JsonString(text).size();
    ASSERT_EQ(*back, text);
  }
}

TEST(CsvField, QuotesOnlyWhereNeededAndReadsBackExactly) {
  EXPECT_EQ(core::CsvField(L"C:\\Users\\anna"), L"C:\\Users\\anna");
  EXPECT_EQ(core::CsvField(L""), L"");
  EXPECT_EQ(core::CsvField(L"a,b"), L"\"a,b\"");
  EXPECT_EQ(core::CsvField(L"say \"hi\""), L"\"say \"\"hi\"\"\"");
  EXPECT_EQ(core::CsvField(L"two\r\nlines"), L"\"two\r\nlines\"");
  EXPECT_EQ(core::CsvField(L" padded "), L"\" padded \"");

  std::mt19937 rng(5);
  const wchar_t pool[] = {L'a', L'"', L',', L'\n', L'\r', L' ', L'\x00e9', L';'};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::wstring> fields(1 + rng() % 4);
    std::wstring row;
    for (auto& f : fields) {
      f.resize(rng() % 6);
      for (wchar_t& c : f) c = pool[rng() % std::size(pool)];
      if (!row.empty() || &f != &fields.front()) row += L',';
      row += core::CsvField(f);
    }
    const auto back = ReadCsvRecord(row);
    ASSERT_TRUE(back.has_value()) << row;
    ASSERT_EQ(*back, fields) << row;
  }
}

TEST(OutcomeRecord, TextJsonAndCsvForms) {
  core::OutcomeRecord failed{L"\\\\pc1\\C$\\Users", L"\\\\pc1\\C$\\Users\\anna", L"\\\\pc1\\C$\\Users\\anna\\v.ini",
                             core::CopyOutcome::Failed, 5, L"Access is denied."};
  EXPECT_EQ(failed.TextLine(), L"failed           \\\\pc1\\C$\\Users\\anna\\v.ini: Access is denied. (error 5)");
  EXPECT_EQ(failed.JsonLine(),
            L"{\"start\":\"\\\\\\\\pc1\\\\C$\\\\Users\",\"folder\":\"\\\\\\\\pc1\\\\C$\\\\Users\\\\anna\","
            L"\"destination\":\"\\\\\\\\pc1\\\\C$\\\\Users\\\\anna\\\\v.ini\",\"outcome\":\"failed\",\"error\":5,"
            L"\"message\":\"Access is denied.\"}");
  EXPECT_EQ(failed.CsvRow(), L"\\\\pc1\\C$\\Users,\\\\pc1\\C$\\Users\\anna,\\\\pc1\\C$\\Users\\anna\\v.ini,failed,5,"
                             L"Access is denied.");
  EXPECT_EQ(core::OutcomeRecord::CsvHeader(), L"start,folder,destination,outcome,error,message");

  // Without a destination the folder is named; the outcome column is as wide as the longest text.
  core::OutcomeRecord excluded{L"C:\\Users", L"C:\\Users\\Public", L"", core::CopyOutcome::Excluded, 0, L""};
  EXPECT_EQ(excluded.TextLine(), L"excluded         C:\\Users\\Public");
  core::OutcomeRecord missing{L"C:\\Users", L"C:\\Users\\a,b", L"", core::CopyOutcome::SubPathMissing, 0, L""};
  EXPECT_EQ(missing.TextLine(), L"sub-path missing C:\\Users\\a,b");
  EXPECT_EQ(missing.CsvRow(), L"C:\\Users,\"C:\\Users\\a,b\",,sub-path missing,0,");
  // An error the platform has no text for still shows its code.
  core::OutcomeRecord unlisted{L"\\\\pc9\\C$", L"\\\\pc9\\C$", L"", core::CopyOutcome::Unlisted, 53, L""};
  EXPECT_EQ(unlisted.TextLine(), L"unlisted         \\\\pc9\\C$: (error 53)");
}

}  // namespace
