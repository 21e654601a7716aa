/*
 * Checks IniFile, which reads and edits the workstation's settings file in code page 1251: parsing
 * integers, floats, bools and strings, listing sections and keys, changing the file in place, and
 * refusing names, values and files it cannot handle. Each test builds its file in a fresh
 * temporary folder through the fixture's helpers. After every write, the test compares the raw
 * bytes on disk with what it expects. Section and key lookups ignore case and surrounding spaces,
 * and of duplicate sections only the first is read. Several tests check that each read sees the
 * file as it is on disk at that moment, whoever changed it.
 */
#include "platform/IniFile.h"
#include "platform/Cp1251.h"
#include "support/FileBytes.h"
#include "support/NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using platform::IniFile;

namespace {

// Converts a UTF-8 literal to the code-page 1251 bytes the file stores, so expected byte strings
// can be built the way IniFile writes Russian text.
QByteArray Cp(const char* utf8)
{
    return platform::ToCp1251(QString::fromUtf8(utf8));
}

// Fixture: the workstation's settings file with comments, odd spacing, Russian text,
// a duplicate section and CRLF line ends.
QByteArray FixtureBytes()
{
    // ZUK_FIXTURES_DIR is joined to the relative path by literal concatenation, so it must expand
    // to a string literal.
    return testsupport::ReadFileBytes(QStringLiteral(ZUK_FIXTURES_DIR "/platform/Norvell.ini"));
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Writes the text to the same name each time, then builds the IniFile over it; the IniFile is
    // made only after the bytes are on disk.
    IniFile WithText(const char* utf8)
    {
        const QString path = PathOf("Norvell.ini");
        testsupport::WriteFileBytes(path, Cp(utf8));
        return IniFile(path);
    }
    IniFile WithFixture()
    {
        const QString path = PathOf("Norvell.ini");
        testsupport::WriteFileBytes(path, FixtureBytes());
        return IniFile(path);
    }

    QTemporaryDir dir_;
};

// Shared input of the read tests: each key stands for one parsing case, and the trailing [numbers]
// repeats [Numbers] in another case so that first-section-wins can be checked.
const char* const kReadText = "[Numbers]\n"
                              "dec=42\n"
                              "neg=-17\n"
                              "plus=+8\n"
                              "hex=$1F\n"
                              "hex0x=0x1f\n"
                              "HEXALL=$FFFFFFFF\n"
                              "hexlong=$100000000\n"
                              "hexbad=$1G\n"
                              "big=2147483648\n"
                              "mixed=12abc\n"
                              "inner=1 2\n"
                              "empty=\n"
                              "spaced=  7  \n"
                              "point=1.5\n"
                              "[Floats]\n"
                              "comma=1,5\n"
                              "dot=2.25\n"
                              "exp=1,5E3\n"
                              "lead=,5\n"
                              "twice=1,5,5\n"
                              "word=abc\n"
                              "neg=-0,125\n"
                              "inf=inf\n"
                              "huge=1e999\n"
                              "[Bools]\n"
                              "one=1\n"
                              "zero=0\n"
                              "two=-2\n"
                              "word=yes\n"
                              "[Strings]\n"
                              "; comment=not a key\n"
                              "quoted=\"  a b  \"\n"
                              "single='x'\n"
                              "unbalanced=\"x\n"
                              "  Plain  =   hello world  \n"
                              "eq=a=b\n"
                              "noequals\n"
                              "Russian=Склад №3 «Ёлка»\n"
                              "[numbers]\n"
                              "dec=99\n"
                              "only=5\n";

// Trace: $1F and 0x1f give 31; $FFFFFFFF fills 32 bits and reads as -1; $100000000 and 2147483648
// are out of int range and give the default; "  7  " trims to 7, while "1 2", "12abc" and "1.5"
// are not whole integers.
TEST_F(IniFileTest, ReadsIntegersAsTheOriginalLibraryDid)
{
    const IniFile ini = WithText(kReadText);
    struct Case
    {
        const char* key;
        int expected; // default is -999
    } cases[] = {
        {"dec", 42},       {"DEC", 42},     {"neg", -17},      {"plus", 8},      {"hex", 31},
        {"hex0x", 31},     {"hexall", -1},  {"hexlong", -999}, {"hexbad", -999}, {"big", -999},
        {"mixed", -999},   {"inner", -999}, {"empty", -999},   {"spaced", 7},    {"point", -999},
        {"missing", -999}, {"only", -999}, // in the duplicate section, which is never looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("Numbers", c.key, -999), c.expected) << c.key;
    EXPECT_EQ(ini.ReadInteger("NUMBERS", "dec", 0), 42) << "the first section wins";
}

// Comma and point both serve as the decimal mark, so "1,5E3" reads 1500 and ",5" reads 0.5; a
// second comma, a word, inf and 1e999, which is out of double range, give the default.
TEST_F(IniFileTest, ReadsFloatsWithCommaOrPoint)
{
    const IniFile ini = WithText(kReadText);
    struct Case
    {
        const char* key;
        double expected; // default is -999
    } cases[] = {
        {"comma", 1.5}, {"dot", 2.25},   {"exp", 1500}, {"lead", 0.5},  {"twice", -999},
        {"word", -999}, {"neg", -0.125}, {"inf", -999}, {"huge", -999}, {"missing", -999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadFloat("floats", c.key, -999), c.expected) << c.key;
}

// Any non-zero integer, -2 included, is true; a value that is no integer ("yes") gives the
// default, whichever it is.
TEST_F(IniFileTest, ReadsBoolsAsIntegers)
{
    const IniFile ini = WithText(kReadText);
    struct Case
    {
        const char* key;
        bool def;
        bool expected;
    } cases[] = {
        {"one", false, true}, {"zero", true, false},  {"two", false, true},
        {"word", true, true}, {"word", false, false}, {"missing", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadBool("Bools", c.key, c.def), c.expected) << c.key << " " << c.def;
}

// Values are trimmed, then one pair of matching quotes of either kind is removed, keeping the
// spaces inside; a lone quote stays. A line without '=' and one starting with ';' are no keys.
TEST_F(IniFileTest, ReadsStringsTrimmedAndUnquoted)
{
    const IniFile ini = WithText(kReadText);
    struct Case
    {
        const char* key;
        const char* expected; // default is "default"
    } cases[] = {
        {"quoted", "  a b  "},
        {"single", "x"},
        {"unbalanced", "\"x"},
        {"plain", "hello world"},
        {"eq", "a=b"},
        {"noequals", "default"},
        {"; comment", "default"},
        {"Russian", "Склад №3 «Ёлка»"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(" strings ", c.key, "default"), QString::fromUtf8(c.expected))
            << c.key;
    // An empty value still counts as present: the result is an empty string, not the default.
    EXPECT_EQ(ini.ReadString("Numbers", "empty", "default"), QString()) << "present but empty";
}

TEST_F(IniFileTest, ListsSectionsAndKeys)
{
    const IniFile ini = WithText(kReadText);
    // Keys come in file order, spelled as written ("Plain" keeps its case but loses its spaces);
    // comment and no-equals lines are left out.
    EXPECT_EQ(ini.ReadSection("bools"), QStringList({"one", "zero", "two", "word"}));
    EXPECT_EQ(ini.ReadSection("strings"),
              QStringList({"quoted", "single", "unbalanced", "Plain", "eq", "Russian"}));
    EXPECT_TRUE(ini.SectionExists("BOOLS"));
    EXPECT_FALSE(ini.SectionExists("Nothing"));
    EXPECT_TRUE(ini.ValueExists("Numbers", "EMPTY"));
    // "only" lies in the duplicate [numbers] section, which lookups skip.
    EXPECT_FALSE(ini.ValueExists("Numbers", "only"));
    EXPECT_FALSE(ini.ValueExists("Strings", "noequals"));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReads)
{
    const IniFile ini(PathOf("absent.ini"));
    EXPECT_EQ(ini.ReadString("Main", "Title", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Main", "RequPeriod", 15000), 15000);
    EXPECT_EQ(ini.ReadFloat("Main", "Factor", 2.5), 2.5);
    EXPECT_TRUE(ini.ReadBool("Main", "Sound", true));
    EXPECT_FALSE(ini.SectionExists("Main"));
    EXPECT_TRUE(ini.ReadSection("Main").isEmpty());
    // Reads of an absent file must create nothing on disk.
    EXPECT_FALSE(QFile::exists(ini.Path()));
}

// Only the changed value's bytes differ: the key keeps its spelling from the file although written
// as "requperiod", CRLF ends, indentation and spaces around '=' stay, and the old Title's quotes
// and trailing spaces go because the new value is written bare.
TEST_F(IniFileTest, WriteInPlaceChangesOnlyThatLine)
{
    IniFile ini = WithFixture();
    const QByteArray before = FixtureBytes();
    ASSERT_TRUE(before.contains("RequPeriod=15000\r\n"));

    ASSERT_TRUE(ini.WriteInteger("MAIN", "requperiod", 20000));
    QByteArray expected = before;
    expected.replace("RequPeriod=15000\r\n", "RequPeriod=20000\r\n");
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), expected);

    ASSERT_TRUE(ini.WriteString("Main", "Title", "Склад"));
    expected.replace(Cp("Title = \"Элеватор №1\"  \r\n"), Cp("Title = Склад\r\n"));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), expected);

    ASSERT_TRUE(ini.WriteBool("Components", "TaveDisplay", false));
    expected.replace("  TaveDisplay = 1\r\n", "  TaveDisplay = 0\r\n");
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), expected);
}

// A new key follows the last key line of its section (Factor here), and a new section is appended
// after a blank line; 0.25 is written as "0,25" and reads back.
TEST_F(IniFileTest, NewKeyGoesAtTheEndOfItsSectionAndNewSectionAtTheEnd)
{
    IniFile ini = WithFixture();
    ASSERT_TRUE(ini.WriteFloat("Main", "Ratio", 0.25));
    ASSERT_TRUE(ini.WriteString("ReportForm", "Chief1", "Иванов"));
    QByteArray expected = FixtureBytes();
    expected.replace("Factor=1,5\r\n", "Factor=1,5\r\nRatio=0,25\r\n");
    expected += Cp("\r\n[ReportForm]\r\nChief1=Иванов\r\n");
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), expected);
    EXPECT_EQ(ini.ReadFloat("main", "ratio", 0), 0.25);
}

TEST_F(IniFileTest, NewLinesFollowTheFileLineEnds)
{
    // With LF-only lines and no final line end, a line end is first added after x=1, new lines use
    // LF, and the new section still gets a blank line before it.
    IniFile ini = WithText("[A]\nx=1"); // LF, and no line end after the last line
    ASSERT_TRUE(ini.WriteInteger("A", "y", 2));
    ASSERT_TRUE(ini.WriteInteger("B", "z", 3));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), QByteArray("[A]\nx=1\ny=2\n\n[B]\nz=3\n"));
}

// A missing file is created on the first write with CRLF ends and no blank line before its first
// section.
TEST_F(IniFileTest, WriteCreatesAMissingFileWithCrlf)
{
    IniFile ini(PathOf("new.ini"));
    ASSERT_TRUE(ini.WriteBool("Components", "TminDisplay", true));
    ASSERT_TRUE(ini.WriteBool("Components", "TaveDisplay", false));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()),
              QByteArray("[Components]\r\nTminDisplay=1\r\nTaveDisplay=0\r\n"));
}

TEST_F(IniFileTest, RussianTextIsStoredInCp1251)
{
    IniFile writer(PathOf("ru.ini"));
    const QString value = QStringLiteral("Элеватор №1 «Ёлка», ёмкость");
    ASSERT_TRUE(writer.WriteString("Отчёт", "Заголовок", value));
    // "Отчёт" and "Заголовок" in code page 1251, spelled out byte by byte.
    const QByteArray header("[\xCE\xF2\xF7\xB8\xF2]\r\n");
    const QByteArray key("\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA=");
    EXPECT_EQ(testsupport::ReadFileBytes(writer.Path()),
              header + key + platform::ToCp1251(value) + "\r\n");

    const IniFile reader(writer.Path());
    // Matching ignores case for Cyrillic letters as well, Ё included.
    EXPECT_EQ(reader.ReadString("ОТЧЁТ", "заголовок", QString()), value);
}

TEST_F(IniFileTest, AnotherObjectSeesAWriteAtOnce)
{
    IniFile a(PathOf("shared.ini"));
    const IniFile b(PathOf("shared.ini"));
    // b is never rebuilt; since each read goes to the file, it sees every write of a at once.
    EXPECT_EQ(b.ReadInteger("S", "k", 0), 0);
    ASSERT_TRUE(a.WriteInteger("S", "k", 1));
    EXPECT_EQ(b.ReadInteger("S", "k", 0), 1);
    ASSERT_TRUE(a.WriteInteger("S", "k", 2));
    EXPECT_EQ(b.ReadInteger("S", "k", 0), 2);
}

// DeleteKey removes every case variant of the key in the first matching section but leaves the
// later [a] alone, while EraseSection removes every section of that name with all its lines.
TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveDuplicatesToo)
{
    IniFile ini = WithText("[A]\r\nk=1\r\nK=2\r\nm=3\r\n[B]\r\nb=1\r\n[a]\r\nk=9\r\n");
    ASSERT_TRUE(ini.DeleteKey("a", "k"));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()),
              QByteArray("[A]\r\nm=3\r\n[B]\r\nb=1\r\n[a]\r\nk=9\r\n"));
    ASSERT_TRUE(ini.EraseSection("A"));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), QByteArray("[B]\r\nb=1\r\n"));
    EXPECT_FALSE(ini.SectionExists("A"));
}

// Each case would change the file's layout: a line break, '=' in a key, an empty name, a key
// starting with ';', or ']' in a section name. Each write returns false and the bytes stay as they
// were.
TEST_F(IniFileTest, UnstorableNamesAndValuesAreRefusedAndLeaveTheFileAlone)
{
    IniFile ini = WithFixture();
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Main", "Title", "two\r\n[Evil]\r\nx=1"}, // would add a section
        {"Main", "a=b", "1"},
        {"Main", "", "1"},
        {"Main", ";k", "1"},
        {"Ma]in", "k", "1"},
        {"", "k", "1"},
        {"Ma\nin", "k", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), FixtureBytes());
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    IniFile ini = WithFixture();
    // Write-only for its owner, the file reads as the default and the write returns false; read
    // rights are given back before the bytes are compared.
    ASSERT_TRUE(QFile::setPermissions(ini.Path(), QFileDevice::WriteOwner));
    EXPECT_EQ(ini.ReadInteger("Main", "RequPeriod", 7), 7);
    EXPECT_FALSE(ini.WriteInteger("Main", "RequPeriod", 1));
    ASSERT_TRUE(
        QFile::setPermissions(ini.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(testsupport::ReadFileBytes(ini.Path()), FixtureBytes());
}

// A settings file of exactly `size` bytes: [General] key=value at its start, then
// comment lines, then [Last] last=1 at its very end.
QByteArray SizedSettings(qint64 size)
{
    const QByteArray head("[General]\r\nkey=5\r\n");
    const QByteArray tail("[Last]\r\nlast=1");
    // The filler takes whatever the head and tail leave; replacing two bytes by two keeps the size
    // exact, and "at + 1 < size" keeps each CRLF inside the filler, giving lines of 60 semicolons.
    QByteArray filler = QByteArray(";").repeated(size - head.size() - tail.size());
    for (qsizetype at = 60; at + 1 < filler.size(); at += 62)
        filler.replace(at, 2, "\r\n");
    return head + filler + tail;
}

TEST_F(IniFileTest, AFileOverOneMegabyteIsRefusedAndKept)
{
    const struct
    {
        qint64 size;
        bool read;
    } cases[] = {{IniFile::kMaxFileSize, true}, {IniFile::kMaxFileSize + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = PathOf("big.ini");
        const QByteArray bytes = SizedSettings(c.size);
        ASSERT_EQ(bytes.size(), c.size);
        testsupport::WriteFileBytes(path, bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("General", "key", 0), c.read ? 5 : 0);
        EXPECT_EQ(ini.ReadInteger("Last", "last", 0), c.read ? 1 : 0);
        EXPECT_EQ(ini.OversizeText().isEmpty(), c.read);
        EXPECT_EQ(ini.WriteInteger("General", "key", 6), c.read);
        if (!c.read) {
            EXPECT_TRUE(ini.OversizeText().contains(path));
            EXPECT_TRUE(ini.OversizeText().contains(QString::number(c.size)));
            EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
        }
    }
    // A missing file is not oversize and has no text.
    EXPECT_TRUE(IniFile(PathOf("none.ini")).OversizeText().isEmpty());
}

// A settings file that is there but cannot be read says so instead of reading as empty;
// a missing or readable one says nothing. The file without read rights is checked as the
// user nobody (the test must be root to become one for a moment).
TEST_F(IniFileTest, AFileThatCannotBeReadIsReported)
{
    const QString readable = PathOf("readable.ini");
    testsupport::WriteFileBytes(readable, "[General]\r\nkey=5\r\n");
    const QString pipe = PathOf("pipe.ini");
    ASSERT_TRUE(testsupport::MakeNamedPipe(pipe));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
    const struct
    {
        QString path;
        bool reported;
    } cases[] = {
        {readable, false}, {PathOf("none.ini"), false}, {pipe, true}, {PathOf("folder.ini"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString text;
        EXPECT_TRUE(
            testsupport::ReturnsWithin(c.path, [&] { text = IniFile(c.path).UnreadableText(); }));
        EXPECT_EQ(!text.isEmpty(), c.reported);
        if (c.reported) {
            EXPECT_TRUE(text.contains(c.path));
        }
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to check a file without read rights as another user";
    // The folder is opened to others and the file closed to all but its owner, so only the file's
    // own rights keep the other user out.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const QByteArray secret = QFile::encodeName(readable);
    ASSERT_EQ(::chmod(secret.constData(), 0600), 0);
    // Only the effective user changes: root comes back through the saved one.
    ASSERT_EQ(::seteuid(65534), 0);
    const IniFile ini(readable);
    const QString text = ini.UnreadableText();
    const int key = ini.ReadInteger("General", "key", 0);
    // The results are only stored between the two seteuid calls and checked afterwards, so no
    // failed check ends the test while the effective user is still changed.
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_TRUE(text.contains(readable)) << text.toStdString();
    EXPECT_EQ(key, 0);
}

TEST_F(IniFileTest, ManyReadsOfALargeFileAnswerEveryKey)
{
    // Start-up reads a few hundred keys; each answers from the file as it is.
    QByteArray text;
    // Forty sections of 300 keys, each value s*1000+k, tie every answer to its own section and
    // key. The [s3] and [S3] appended at the end must not change [S3]'s answers or its count of
    // 300 keys.
    for (int s = 0; s < 40; ++s) {
        text += "[S" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 300; ++k)
            text += "K" + QByteArray::number(k) + "=" + QByteArray::number(s * 1000 + k) + "\r\n";
    }
    text += "[s3]\r\nK1=duplicate section\r\n[S3]\r\nk7=duplicate key\r\n";
    testsupport::WriteFileBytes(PathOf("many.ini"), text);
    const IniFile ini(PathOf("many.ini"));
    for (int s = 0; s < 40; ++s) {
        for (int k = 0; k < 300; k += 7)
            ASSERT_EQ(
                ini.ReadInteger(QStringLiteral("s%1").arg(s), QStringLiteral("k%1").arg(k), -1),
                s * 1000 + k);
    }
    EXPECT_EQ(ini.ReadSection("S3").size(), 300);
    EXPECT_FALSE(ini.ValueExists("S3", "K300"));
}

TEST_F(IniFileTest, AChangeByAnotherProgramIsSeenEvenAtTheSameSize)
{
    const QString path = PathOf("other.ini");
    IniFile ini(path);
    // Each round rewrites the file at the same length, so only its content differs; the read must
    // still give the new value, and after removal the default.
    for (int v = 1; v <= 9; ++v) {
        // Rewritten in place, as another program's editor would: same length each time.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = "[G]\r\nv=" + QByteArray::number(v) + "\r\n";
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        EXPECT_EQ(ini.ReadInteger("G", "v", 0), v);
    }
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ini.ReadInteger("G", "v", 0), 0);
}

TEST(IniFileFloat, FormatIsShortestWithCommaAndReadsBack)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1,5"}, {0.1, "0,1"}, {100, "100"}, {-2.75, "-2,75"}, {0, "0"}, {1e20, "1e+20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::FormatFloat(c.value), QLatin1String(c.text)) << c.value;
    // FormatFloat gives the shortest text that reads back. These values, with long expansions, a
    // huge negative and the smallest subnormal double, must come back exactly.
    for (double v : {1.0 / 3, 2.0 / 3 * 1e-7, 123456.789, -1e300, 5e-324})
        EXPECT_EQ(IniFile::ParseFloat(IniFile::FormatFloat(v)), v) << v;
}

} // namespace
