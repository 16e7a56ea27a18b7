/*
 * Exercises the file layer on a fresh temporary tree per test: DOS names go in through Files, and
 * the results are read back from the real file system to check bytes, sizes and existence. Record
 * files, text files, directory listing and the printer are covered, along with how failures
 * travel. A failure goes as a code to the trap set on the Files object, which answers skip or
 * retry; with no trap set it is thrown as FatalError. Tests that expect a failure code therefore
 * set a trap first.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "test_support/file_size_limit.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

// Binary mode keeps CR LF and zero bytes as they are on disk. A file that cannot be opened reads
// as empty.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public ::testing::Test {
protected:
    // Only this directory exists at the start; a test that needs another directory relies on it
    // being made, or on its absence.
    void SetUp() override { std::filesystem::create_directories(root.path() / "asteroid"); }
    test_support::TempDir root;
    Files files{root.path()};
};

TEST_F(FilesTest, RecordFileIsCreatedEmptyAndReadsRecordsAtRandom) {
    RecordFile f;
    // The mixed-case DOS name must end up as a lower-case file on disk.
    ASSERT_EQ(files.open_record_file("\\zelmar\\ASTEROID\\Test.DAT", 6, f).code(), 0);
    EXPECT_TRUE(std::filesystem::exists(root.path() / "asteroid" / "test.dat"));
    EXPECT_EQ(f.record_count(), 0);
    ASSERT_EQ(f.write(3, "abc").code(), 0);  // padded with blanks; records 1 and 2 come into being
    EXPECT_EQ(f.record_count(), 3);
    std::string rec;
    ASSERT_EQ(f.read(3, rec).code(), 0);
    EXPECT_EQ(rec, "abc   ");
    ASSERT_EQ(f.read(9, rec).code(), 0);  // past the end: zero bytes
    EXPECT_EQ(rec, std::string(6, '\0'));
    f.close();
    // Three records of six bytes. The read of record 9 must not have lengthened the file.
    EXPECT_EQ(read_file(root.path() / "asteroid" / "test.dat").size(), 18u);
}

TEST_F(FilesTest, RecordsReadOneAfterAnotherAreTheFilesBytesAcrossBlocksAndAfterWrites) {
    // 189-byte records, as asteroid.pos has: record 22 straddles the first 4096 bytes.
    constexpr int kLength = 189;
    // The record number shifts the filler letters as well as standing at the front, so bytes taken
    // from the wrong record or offset show up anywhere in the 189. Record 22 covers bytes 3969 to
    // 4157, across the 4096 mark.
    auto text_of = [](int record) {
        std::string t = "record " + std::to_string(record) + " ";
        while (t.size() < kLength) t += static_cast<char>('a' + (t.size() + static_cast<size_t>(record)) % 26);
        return t;
    };
    RecordFile f;
    ASSERT_EQ(files.open_record_file("\\zelmar\\asteroid\\asteroid.pos", kLength, f).code(), 0);
    for (int r = 1; r <= 60; ++r) ASSERT_EQ(f.write(r, text_of(r)).code(), 0);
    std::string rec;
    for (int r = 1; r <= 60; ++r) {
        ASSERT_EQ(f.read(r, rec).code(), 0);
        EXPECT_EQ(rec, text_of(r)) << "record " << r;
    }
    // Reading record 3 right after record 60 jumps back, so the write to 4 meets whatever the
    // handle has kept from around record 3.
    ASSERT_EQ(f.read(3, rec).code(), 0);
    ASSERT_EQ(f.write(4, text_of(40)).code(), 0);  // a record just read ahead, written again
    ASSERT_EQ(f.read(4, rec).code(), 0);
    EXPECT_EQ(rec, text_of(40));
    ASSERT_EQ(f.read(61, rec).code(), 0);  // past the end, then written
    EXPECT_EQ(rec, std::string(kLength, '\0'));
    ASSERT_EQ(f.write(61, text_of(61)).code(), 0);
    ASSERT_EQ(f.read(61, rec).code(), 0);
    EXPECT_EQ(rec, text_of(61));
    f.close();
    // Another handle on the same file reads what the first one wrote.
    RecordFile g;
    ASSERT_EQ(files.open_record_file("\\zelmar\\asteroid\\asteroid.pos", kLength, g).code(), 0);
    ASSERT_EQ(g.read(4, rec).code(), 0);
    EXPECT_EQ(rec, text_of(40));
    // The new handle must go on reading correctly whatever position and kept bytes the old one
    // had, here at the record that crosses the block edge.
    RecordFile moved = std::move(g);
    ASSERT_EQ(moved.read(22, rec).code(), 0);
    EXPECT_EQ(rec, text_of(22));
}

TEST_F(FilesTest, ARecordFileIsEmptiedInPlaceOnlyWhenItIsAPlainFileOfItsOwn) {
    namespace fs = std::filesystem;
    const fs::path dir = root.path() / "asteroid";
    const fs::path elsewhere = root.path() / "elsewhere.dat";
    auto fill = [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "0123456789ab"; };
    fill(elsewhere);
    fill(dir / "plain.dat");
    fill(dir / "locked.dat");
    fs::permissions(dir / "locked.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(elsewhere, dir / "link.dat");
    fs::create_hard_link(elsewhere, dir / "second.dat");
    // Only the plain file may be emptied where it lies. Emptying through a symbolic or hard link
    // would wipe elsewhere.dat too.
    const struct {
        const char* name;
        bool in_place;
    } cases[] = {
        {"plain.dat", true},    // emptied where it lies, and written from there
        {"missing.dat", false},  // made anew by open_record_file
        {"link.dat", false},     // its target is another file's
        {"second.dat", false},   // so is a file with another name
        {"locked.dat", false},   // one the owner may not write is made anew
    };
    for (const auto& c : cases) {
        RecordFile f;
        const std::string dos = std::string("\\zelmar\\asteroid\\") + c.name;
        // No trap is set, so a refusal has to come back as a plain false with the handle closed,
        // not as a failure that throws. The read-only file must be refused even when the test runs
        // as root, whom permission bits do not stop.
        EXPECT_EQ(files.open_record_file_emptied_in_place(dos, 6, f), c.in_place) << c.name;
        EXPECT_EQ(f.is_open(), c.in_place) << c.name;
        if (c.in_place) {
            EXPECT_EQ(f.record_count(), 0) << c.name;
            ASSERT_EQ(f.write(2, "xyz").code(), 0);
            std::string rec;
            ASSERT_EQ(f.read(2, rec).code(), 0);
            EXPECT_EQ(rec, "xyz   ");
            f.close();
            // Record 1 was skipped, so it is six zero bytes, while the short text in record 2 is
            // padded with blanks.
            EXPECT_EQ(read_file(dir / c.name), std::string(6, '\0') + "xyz   ") << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "missing.dat"));
    // Both the symbolic and the hard link lead here, so these bytes prove that neither was
    // emptied.
    EXPECT_EQ(read_file(elsewhere), "0123456789ab");
    EXPECT_EQ(read_file(dir / "locked.dat"), "0123456789ab");
}

TEST_F(FilesTest, RecordFileInAMissingDirectoryOfTheTreeIsCreated) {
    RecordFile f;
    ASSERT_EQ(files.open_record_file("\\zelmar\\starcats\\special.dat", 24, f).code(), 0);
    EXPECT_TRUE(std::filesystem::exists(root.path() / "starcats" / "special.dat"));
    Files nowhere(root.path() / "no-such-root");
    // Without this the expected failure would throw instead of returning its code.
    nowhere.set_trap([](int) { return TrapAnswer::skip; });
    // A missing directory below the root is made, but a missing root is an error and stays
    // missing.
    EXPECT_EQ(nowhere.open_record_file("\\zelmar\\asteroid\\asteroid.dat", 128, f).code(), err::kPathNotFound);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "no-such-root"));
}

TEST_F(FilesTest, TextFilesWriteCrLfAndReadAnyLineEnd) {
    TextOutput out;
    ASSERT_EQ(files.open_output("\\zelmar\\asteroid\\a.txt", out).code(), 0);
    EXPECT_FALSE(out.print_line("one"));
    EXPECT_FALSE(out.print("two"));
    out.close();
    ASSERT_EQ(files.open_output("\\zelmar\\asteroid\\A.TXT", out, true).code(), 0);
    // The first session ended with "two" and no line end; the empty line printed here closes it,
    // so "three" starts on its own line.
    EXPECT_FALSE(out.print_line());
    EXPECT_FALSE(out.print_line("three"));
    out.close();
    EXPECT_EQ(read_file(root.path() / "asteroid" / "a.txt"), "one\r\ntwo\r\nthree\r\n");

    // CR LF must count as one line end, a lone LF or CR as one each, and the last line is returned
    // although nothing ends it.
    TextInput in("a\r\nb\nc\rd");
    std::vector<std::string> lines;
    for (std::string line; in.read_line(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FilesTest, ATextThatDoesNotFitIsCutBackSoTheNextOneStartsOnItsOwnLine) {
    // 602 bytes: 600 letters and the line end.
    const std::string record = std::string(600, 'x') + "\r\n";
    files.set_trap([](int) { return TrapAnswer::skip; });
    for (bool deferred : {false, true}) {
        std::ofstream(root.path() / "asteroid" / "occ", std::ios::binary) << "earlier\r\n";
        TextOutput out;
        if (deferred) ASSERT_EQ(files.open_output_deferred("\\zelmar\\asteroid\\occ", out).code(), 0);
        else ASSERT_EQ(files.open_output("\\zelmar\\asteroid\\occ", out, true).code(), 0);
        // Length of what stays in front of the record: the 9 bytes of "earlier" with its line end
        // when appending, none when the deferred file replaces the old one.
        const size_t start = deferred ? 0 : 9;
        ASSERT_EQ(out.print(record).code(), 0);
        {
            // When appending, the limit is 9 + 602 + 100 = 711 bytes. The first record ends at
            // 611, and the second would need 1213, so only 100 of its bytes can go in.
            const test_support::FileSizeLimit full(start + record.size() + 100);  // the next record fits only in part
            EXPECT_NE(out.print(record).code(), 0);
            // Those 100 bytes must be gone again, leaving the file at the end of the last whole
            // record.
            EXPECT_EQ(std::filesystem::file_size(root.path() / "asteroid" / "occ"), start + record.size()) << deferred;
        }
        // The limit ended with the block above, and the same open output must be usable again
        // after its failure.
        ASSERT_EQ(out.print("next\r\n").code(), 0);
        out.close();
        EXPECT_EQ(read_file(root.path() / "asteroid" / "occ"), (deferred ? "" : "earlier\r\n") + record + "next\r\n");
    }
}

TEST_F(FilesTest, ADeferredFileIsMadeByItsFirstTextOrWhenAsked) {
    const auto path = root.path() / "asteroid" / "occ";
    // The flags choose whether an empty text is printed and whether the file is asked for before
    // closing; the last field is what the disk must then hold. An empty text does not count as a
    // first text, so the old contents stay.
    const struct { const char* what; bool print, create; const char* after; } cases[] = {
        {"nothing written", false, false, "earlier\r\n"},
        {"an empty text", true, false, "earlier\r\n"},
        {"created when done", false, true, ""},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << "earlier\r\n";
        TextOutput out;
        ASSERT_EQ(files.open_output_deferred("\\zelmar\\asteroid\\occ", out).code(), 0);
        EXPECT_TRUE(out.is_pending());
        if (c.print) {
            EXPECT_FALSE(out.print(""));
        }
        if (c.create) {
            EXPECT_FALSE(out.create_pending());
        }
        out.close();
        EXPECT_EQ(read_file(path), c.after) << c.what;
    }
    TextOutput out;
    std::filesystem::remove(path);
    ASSERT_EQ(files.open_output_deferred("\\zelmar\\asteroid\\occ", out).code(), 0);
    out.close();
    EXPECT_FALSE(std::filesystem::exists(path));  // none made where none was
    files.set_trap([](int) { return TrapAnswer::skip; });
    // A missing directory is reported at the deferred open itself, not put off until the first
    // text.
    EXPECT_EQ(files.open_output_deferred("\\zelmar\\nodir\\occ", out).code(), err::kPathNotFound);
}

// A user who may only read the tree (the test runs as root, who may write anything: a child
// process takes another user's id first).
TEST_F(FilesTest, ARecordFileTheUserMayOnlyReadIsReadAndRefusesWrites) {
    // Two records of three bytes, "abc" and "def".
    std::ofstream(root.path() / "asteroid" / "ro.dat", std::ios::binary) << "abcdef";
    std::filesystem::permissions(root.path() / "asteroid" / "ro.dat", std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::group_read |
                                                                         std::filesystem::perms::others_read);
    // The other user must be able to pass through and write in both directories, so that the
    // file's own mode is what refuses the write.
    std::filesystem::permissions(root.path(), std::filesystem::perms::all);
    std::filesystem::permissions(root.path() / "asteroid", std::filesystem::perms::all);
    // The change of user cannot be taken back by the process that makes it, so it happens in a
    // child and the other tests keep their rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each failed check sets its own bit, so one exit status can name several: 6 means that
        // read and write both failed. The bits reach 7 at most, which keeps 10 free for setuid.
        // Leaving by _exit skips destructors and exit handlers, so the child does not remove the
        // temporary tree the parent still uses.
        int result = 0;
        if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
        Files mine(root.path());
        int trapped = 0;
        mine.set_trap([&](int code) {
            trapped = code;
            return TrapAnswer::skip;
        });
        RecordFile f;
        // A result that converts to true is a failure; the open has to succeed although the file
        // cannot be written.
        if (mine.open_record_file("\\zelmar\\asteroid\\ro.dat", 3, f)) result |= 1;
        std::string rec;
        if (f.read(2, rec) || rec != "def") result |= 2;
        // The refusal must show both in the returned result and in the code the trap was given.
        if (f.write(1, "xyz").code() != err::kPermissionDenied || trapped != err::kPermissionDenied) result |= 4;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 open, 2 read, 4 write, 10 setuid";
    EXPECT_EQ(read_file(root.path() / "asteroid" / "ro.dat"), "abcdef");
}

TEST_F(FilesTest, ErrorCodesGoToTheTrapWhichSkipsOrRetries) {
    std::vector<int> codes;
    files.set_trap([&](int code) {
        codes.push_back(code);
        return TrapAnswer::skip;
    });
    TextInput in;
    EXPECT_EQ(files.open_input("\\zelmar\\asteroid\\missing.dat", in).code(), err::kFileNotFound);
    EXPECT_EQ(files.open_input("\\zelmar\\nodir\\x.dat", in).code(), err::kPathNotFound);
    EXPECT_EQ(files.open_input("\\zelmar\\..\\x.dat", in).code(), err::kBadFileName);
    EXPECT_EQ(files.remove("\\zelmar\\asteroid\\missing.dat").code(), err::kFileNotFound);
    // One call of the trap for each failure, in order: missing file, missing directory, refused
    // name, missing file again. The numbers pin the values behind the err names.
    EXPECT_EQ(codes, (std::vector<int>{53, 76, 52, 53}));

    // Retry: the trap makes the file appear, and the open then succeeds.
    int calls = 0;
    // The file is made before the answer is retry; a trap that answered retry without curing the
    // cause would be asked again.
    files.set_trap([&](int) {
        ++calls;
        std::ofstream(root.path() / "asteroid" / "late.dat") << "x";
        return TrapAnswer::retry;
    });
    // The caller sees only the success of the second try, with no trace of the first failure.
    EXPECT_EQ(files.open_input("\\zelmar\\asteroid\\late.dat", in).code(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(in.contents(), "x");
}

TEST_F(FilesTest, WithNoTrapAFailureIsFatal) {
    TextInput in;
    try {
        // The call should throw before its result is looked at; coming back at all leads to FAIL.
        EXPECT_FALSE(files.open_input("\\zelmar\\asteroid\\missing.dat", in));
        FAIL() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.failure.code(), 53);
        // The message must name the file, since the code alone does not tell which one failed.
        EXPECT_NE(std::string(e.what()).find("missing.dat"), std::string::npos);
    }
}

TEST_F(FilesTest, RenameAndDirectoryListing) {
    // Upper case on disk, to check that the lower-case DOS name below still finds it.
    std::ofstream(root.path() / "asteroid" / "ASTEROID.DAT") << "elements";
    // The new name is given without a directory and stays in the old one's; on disk it comes out
    // in lower case.
    ASSERT_EQ(files.rename("\\zelmar\\asteroid\\asteroid.dat", "ASTEROID.DTA").code(), 0);
    EXPECT_EQ(read_file(root.path() / "asteroid" / "asteroid.dta"), "elements");
    std::ofstream(root.path() / "asteroid" / "b.xyz") << "12345";
    std::ofstream(root.path() / "asteroid" / "A.XYZ") << "1";
    std::vector<DirEntry> entries;
    ASSERT_EQ(files.list_directory("\\zelmar\\asteroid", "*.xyz", entries).code(), 0);
    ASSERT_EQ(entries.size(), 2u);
    // The entries keep the case they have on disk and come in name order, so b.xyz with its five
    // bytes is second.
    EXPECT_EQ(entries[0].name, "A.XYZ");
    EXPECT_EQ(entries[1].size, 5u);
    files.set_trap([](int) { return TrapAnswer::skip; });
    // "ren" does not replace an existing file.
    std::ofstream(root.path() / "asteroid" / "c.dat") << "c";
    // The target is c.dat on disk, so the clash has to be noticed although the case differs.
    EXPECT_NE(files.rename("\\zelmar\\asteroid\\b.xyz", "C.DAT").code(), 0);
    EXPECT_EQ(read_file(root.path() / "asteroid" / "c.dat"), "c");
}

TEST(DosPattern, Wildcards) {
    // The pattern has to cover the whole name, so "xyzz" does not pass for "xyz", and two question
    // marks do not stretch over the three digits of "ppm100".
    const struct { const char* name; const char* pattern; bool match; } cases[] = {
        {"2450000.xyz", "*.xyz", true}, {"2450000.XYZ", "*.xyz", true}, {"2450000.xyzz", "*.xyz", false},
        {"ppm00.dat", "ppm??.dat", true}, {"ppm100.dat", "ppm??.dat", false}, {"a", "*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(matches_dos_pattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Printer, AppendsLinesAndReportsNotReady) {
    test_support::TempDir root;
    Files files(root.path());
    // The spool directory does not exist yet; the first line printed has to make it.
    Printer printer(files, root.path() / "spool" / "printer.txt");
    ASSERT_EQ(printer.print_line("line 1").code(), 0);
    ASSERT_EQ(printer.print_line("line 2").code(), 0);
    EXPECT_EQ(read_file(root.path() / "spool" / "printer.txt"), "line 1\r\nline 2\r\n");

    // With a plain file by that name, the directory for the spool file cannot be made, which gives
    // a failure that does not depend on the user's rights.
    std::ofstream(root.path() / "blocker") << "a file where a directory should be";
    Printer broken(files, root.path() / "blocker" / "printer.txt");
    std::vector<int> codes;
    // Set after the printer was built, and still asked: the printer reports through this Files
    // object at the time of printing.
    files.set_trap([&](int code) {
        codes.push_back(code);
        return TrapAnswer::skip;
    });
    EXPECT_EQ(broken.print_line("x").code(), err::kNotReady);
    EXPECT_EQ(codes, std::vector<int>{71});
}

}  // namespace
}  // namespace zelmar::platform
