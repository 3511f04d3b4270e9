// Names and descriptions on the screens of SIGNON, LEDGER, CREW, DUTIES and
// SETUP: typed in UTF-8, stored as typed, aligned by the columns they take,
// and any stored byte that is not printable text shown as "?".
#include <gtest/gtest.h>

#include "programs/dialogue/shown_text.h"
#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// A visit to every screen that shows a name or a description: the lists and
// corrections of CREW and DUTIES, SIGNON's member screen and report, LEDGER's
// summary, Tuesday's list, who has done what and the members' share.
const std::pair<const char*, const char*> kEveryScreen[] = {
    {"CREW", "1\n\n4\n1\n\n\n3\n"},
    {"DUTIES", "1\n\n4\n2\n\nN\n\n3\n"},
    {"SIGNON", "1\nY\n\nN\n0\n"},
    {"LEDGER", "2\n\n11\n1\n\n11\n0\n\n12\n\n0\n"},
};

class StoredTextSession : public ProgramSession {
 protected:
  // Member 1 with job 2 at slot 101 as current job; Tuesday holds job 2 for
  // member 1 and job 3 for member 2.
  void arrange() {
    Bytes calendar = readBytes(dir_ / "DATA4");
    const Bytes slots{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x7F,   // 101: job 2
                      0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0x02, 0x00, 0xFF, 0x7F};  // 102: job 3
    std::copy(slots.begin(), slots.end(), calendar.begin() + 1000);
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3",
              " 0  1  0  102  15  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
    Bytes first = member(1);
    first[83] = 0x02, first[84] = 0x00, first[85] = 0x65, first[86] = 0x00;
    setMember(1, first);
  }
  void storeName(size_t person, const std::string& name) {
    Bytes record = member(person);
    const Bytes field = padded(name, 43);
    std::copy(field.begin(), field.end(), record.begin() + 10);
    setMember(person, record);
  }
  void storeDescription(size_t job, const std::string& description) {
    Bytes jobs = readBytes(dir_ / "JOBS2");
    const Bytes field = padded(description, 135);
    std::copy(field.begin(), field.end(), jobs.begin() + static_cast<long>((job - 1) * 139));
    writeBytes(dir_ / "JOBS2", jobs);
  }
  std::string visitEveryScreen() {
    std::string screens;
    for (const auto& [program, input] : kEveryScreen) {
      const SessionResult r = run(program, input);
      EXPECT_EQ(r.status, 0) << program << r.errors;
      screens += r.screen;
    }
    return screens;
  }
};

// A screen of printable UTF-8 apart from its line ends and clear screens.
void expectOnlyPrintableText(const std::string& screen) {
  std::string text = screen;
  std::erase_if(text, [](char c) { return c == '\n' || c == '\f'; });
  EXPECT_EQ(dialogue::shownText(text), text) << screen;
}

TEST_F(StoredTextSession, StoredControlBytesReachNoScreen) {
  makeSample();
  arrange();
  storeName(1,
            "\x1B]0;PWNED\x07\x1B[2J\xC2\x9B"
            "1mEVE\x7F\x9B"
            "A");
  storeName(2, "caf\xE9 \xE5\xB1");  // Latin-1, and a character cut short
  storeDescription(2,
                   "\x1B[H\x1B[2JMOP\xC2\x85"
                   "UP\r\n");
  const std::string screens = visitEveryScreen();
  expectOnlyPrintableText(screens);
  for (const char* shown : {"?]0;PWNED??[2J?1mEVE??A", "caf? ??", "?[H?[2JMOP?UP??"})
    EXPECT_NE(screens.find(shown), std::string::npos) << shown << "\n" << screens;
  // The history holds no control byte either: `cat HISTORY.CSV` drives no
  // terminal.
  const std::string history = readText(dir_ / "HISTORY.CSV");
  EXPECT_EQ(history.find('\x1B'), std::string::npos);
  EXPECT_NE(history.find("?]0;PWNED??[2J?1mEVE?"), std::string::npos) << history;
}

// Names and descriptions that fill their fields still leave every line of
// every screen within 80 columns (the session runner checks each line).
TEST_F(StoredTextSession, FullLengthNamesAndDescriptionsFitEveryScreen) {
  makeSample();
  arrange();
  std::string longName, longDescription;
  while (longName.size() < 43) longName += "LONGNAME ";
  while (longDescription.size() < 135) longDescription += "A LONG DESCRIPTION ";
  storeName(1, longName.substr(0, 43));
  storeName(2, std::string(43, 'W'));
  storeDescription(2, longDescription.substr(0, 135));
  storeDescription(3, std::string(135, 'D'));
  visitEveryScreen();
  const SessionResult r = run("DUTIES", "4\n3\n\nN\n\n3\n");
  EXPECT_EQ(r.status, 0) << r.errors;
}

// The names and descriptions of one session, typed where a data set is made,
// a member or job added and one corrected.
struct Names {
  std::vector<std::string> members, jobs;
  std::string added, renamed, description;
};

// Every digit of a date ("2026-12-25") or a time ("10:00:00") as "D".
std::string withoutMoments(std::string text) {
  auto fits = [&](size_t at, std::string_view shape) {
    if (at + shape.size() > text.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
      const bool digit = text[at + i] >= '0' && text[at + i] <= '9';
      if (shape[i] == 'D' ? !digit : text[at + i] != shape[i]) return false;
    }
    return true;
  };
  for (size_t at = 0; at < text.size(); ++at)
    for (std::string_view shape : {"DDDD-DD-DD", "DD:DD:DD"})
      if (fits(at, shape))
        for (size_t i = 0; i < shape.size(); ++i)
          if (shape[i] == 'D') text[at + i] = 'D';
  return text;
}

// Every `from` in `text` as `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The whole round: the data set made, a member and a job added and
// corrected, then every screen; the moments of the report taken out.
class TypedTextRound : public StoredTextSession {
 public:
  void TestBody() override {}
  using ProgramSession::operator/;

  std::string screensWith(const Names& n) {
    std::string setup = "77\n77\n";
    for (const std::string& name : n.members) setup += name + "\n";
    setup += "\n";
    for (const std::string& job : n.jobs) setup += job + "\n3\n";
    setup += "\n\n";
    const std::pair<const char*, std::string> scripts[] = {
        {"SETUP", setup},
        {"CREW", "2\n" + n.added + "\n\n4\n2\n" + n.renamed + "\n\n3\n"},
        {"DUTIES", "2\n" + n.description + "\n4\n\n4\n2\n" + n.description + "\nN\n\n3\n"},
    };
    std::string screens;
    for (const auto& [program, input] : scripts) {
      const SessionResult r = run(program, input);
      EXPECT_EQ(r.status, 0) << program << r.errors;
      screens += r.screen;
    }
    arrange();
    screens += visitEveryScreen();
    return withoutMoments(screens);
  }
};

// Every screen with accented and East Asian names looks as it does with plain
// names of the same widths: the columns are aligned by what a terminal shows.
TEST(TypedText, AccentedNamesAreStoredAsTypedAndAlignedOnEveryScreen) {
  std::string fullField = "X";  // 43 bytes, the whole name field
  for (int i = 0; i < 21; ++i) fullField += "\xC3\xA9";
  const Names accented{{"Ram\xC3\xADrez", "Zo\xC3\xAB", "\xE5\xB1\xB1\xE7\x94\xB0", fullField},
                       {"Caf\xC3\xA9 cleanup", "\xC3\x89TAG\xC3\x88RES"},
                       "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir",
                       "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m",
                       "Pr\xC3\xA9parer le caf\xC3\xA9 \xE2\x80\x94 cr\xC3\xA8me"};
  const Names plain{{"Ramirez", "Zoe", "XXXX", "X" + std::string(21, 'e')},
                    {"Cafe cleanup", "ETAGERES"},
                    "Bjork Gudmundsdottir",
                    "Zoe Angstrom",
                    "Preparer le cafe - creme"};
  TypedTextRound withAccents, withoutAccents;
  std::string accentedScreens = withAccents.screensWith(accented);
  const std::string plainScreens = withoutAccents.screensWith(plain);
  expectOnlyPrintableText(accentedScreens);
  for (const std::string& name : {accented.members[0], accented.renamed, accented.added})
    EXPECT_NE(accentedScreens.find(name), std::string::npos) << name;

  const std::string members = readText(withAccents / "RECORDS1");
  for (const std::string& name :
       {accented.members[0], accented.renamed, accented.members[2], fullField})
    EXPECT_NE(members.find(name), std::string::npos) << name;
  EXPECT_NE(readText(withAccents / "JOBS2").find(accented.description), std::string::npos);

  const std::pair<std::string, std::string> sameWidth[] = {
      {"\xC3\xAD", "i"}, {"\xC3\xAB", "e"}, {"\xE5\xB1\xB1\xE7\x94\xB0", "XXXX"},
      {"\xC3\xA9", "e"}, {"\xC3\x89", "E"}, {"\xC3\x88", "E"},
      {"\xC3\xB6", "o"}, {"\xC3\xB0", "d"}, {"\xC3\xB3", "o"},
      {"\xC3\x85", "A"}, {"\xC3\xA8", "e"}, {"\xE2\x80\x94", "-"}};
  for (const auto& [from, to] : sameWidth) accentedScreens = replaced(accentedScreens, from, to);
  EXPECT_EQ(accentedScreens, plainScreens);
}

}  // namespace
