/*
 * Drives the elements editor with scripted keys and checks the screen, the cursor and the file it
 * leaves behind. Each run starts the editor afresh on the same temporary tree, so the current
 * record goes back to the first while records saved by earlier runs remain. Most scripts stop
 * while the editor still waits for a key; the console is kept, so a test can see where it stood.
 */
#include <gtest/gtest.h>

#include "elements/asteroid_record.hpp"
#include "elements/elements_editor.hpp"
#include "test_support/as_other_user.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::elements {
namespace {

// The keys that fill a blank form with Eros-like elements, field by field.
std::string eros_fields(const std::string& eccentricity = "0.1", const std::string& axis_keys = "2.5{ENTER}") {
    // Each {ENTER} closes one field, in the order of the form. axis_keys brings its own {ENTER}
    // because it may answer two fields: "0{ENTER}1.7{ENTER}" gives the semi-major axis and then
    // the perihelion distance.
    return "433{ENTER}Eros{ENTER}2000{ENTER}10{ENTER}2024{ENTER}3{ENTER}15.5{ENTER}"
           "178.8{ENTER}304.3{ENTER}10.8{ENTER}" +
           eccentricity + "{ENTER}" + axis_keys + "11.2{ENTER}5{ENTER}.15{ENTER}17{ENTER}";
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root.path() / "asteroid"); }

    // Appends by writing one past the present count. The mean anomaly of 12.5 matters to the label
    // tests: a known one makes row 10 read Epoch instead of Perihel'n Date.
    void add_record(const std::string& number) {
        AsteroidRecord r;
        r.number = fit_field(number, 5);
        r.name = fit_field("Old " + number, 15);
        r.mean_anomaly = fit_field("12.5", 10);
        EXPECT_FALSE(write_record(files, static_cast<long>(count_records(files)) + 1, r));
    }

    void run(const std::string& keys) {
        // Replaces the platform of the run before, so p shows the screen of the latest run only.
        p = test_support::scripted_platform(root.path(), keys);
        p->console.set_mode(43);
        try {
            edit_elements(*p);
            // Reached only when the editor returned by itself; if the keys ran out first,
            // ScriptEnded skips this line.
            quit = true;
        } catch (const platform::ScriptEnded&) {
            quit = false;
        }
    }

    // Rows and columns count from 1 as on the screen, while substr counts from 0.
    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }

    test_support::TempDir root;
    platform::Files files{root.path()};
    std::unique_ptr<platform::Platform> p;
    bool quit = false;
};

TEST_F(EditorTest, AnEmptyFileShowsRecordOneEmptyAndEAppendsIt) {
    run("");
    EXPECT_EQ(at(1, 10, 39), "I n p u t / E d i t     E l e m e n t s");
    // With no records, the number shown is that of the empty place after the last one, 0 + 1.
    EXPECT_EQ(at(1, 60, 13), "Record No. 1 ");
    EXPECT_EQ(at(5, 1, 25), "Asteroid's Number <     >");
    EXPECT_EQ(at(10, 1, 22), "Perihel'n Date y m d.d");  // a blank mean anomaly reads 0
    EXPECT_EQ(at(30, 1, 25), "Press '+' for next record");
    EXPECT_EQ(p->console.cell(30, 1).fg, 12);

    run("e" + eros_fields() + "y{ENTER}");
    ASSERT_EQ(count_records(files), 1);
    const AsteroidRecord r = read_record(files, 1);
    EXPECT_EQ(r.number, "433  ");
    EXPECT_EQ(r.name, "Eros           ");
    EXPECT_EQ(r.equinox, "2000    ");
    EXPECT_EQ(r.epoch_day, "15.5    ");
    EXPECT_EQ(r.semimajor_axis, "2.5       ");
    // The script never types this value: 2.5 * (1 - 0.1) = 2.25.
    EXPECT_EQ(r.perihelion_distance, "2.25      ");  // a (1 - e), computed
    EXPECT_EQ(r.mag_phase_coeff, ".15 ");
    EXPECT_EQ(r.diameter_km, "17 ");
    EXPECT_EQ(r.record_end, "\r");
}

TEST_F(EditorTest, HintsAndTheEpochLabelWhileEditing) {
    // The keys stop after the mean anomaly, so the screen is seen in the middle of an edit.
    run("e433{ENTER}Eros{ENTER}2000{ENTER}10{ENTER}");
    EXPECT_EQ(at(6, 35, 40), "(CRSR UP to exit without saving changes)");
    EXPECT_EQ(p->console.cell(6, 35).fg, 13);
    EXPECT_EQ(at(23, 35, 45), "(if unknown, .15 for asteroids, 0 for comets)");
    EXPECT_EQ(at(10, 1, 22), "        Epoch  y m d  ");  // rewritten for the known mean anomaly
}

TEST_F(EditorTest, PagingStaysInsideTheFile) {
    add_record("1");
    add_record("2");
    // Two records leave three places, the third being the empty form. Paging stops at both ends
    // without counting the extra keys: in "+++-" the third + does nothing, so one - leads from 3
    // to 2.
    const struct { std::string keys; const char* record; bool empty_form; } cases[] = {
        {"", "Record No. 1 ", false},
        {"-", "Record No. 1 ", false},
        {"++", "Record No. 3 ", true},
        {"+++", "Record No. 3 ", true},
        {"+++-", "Record No. 2 ", false},
        {"a{ESC}", "Record No. 3 ", true},
    };
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_EQ(at(1, 60, 13), c.record) << c.keys;
        EXPECT_EQ(at(5, 20, 5) == "     ", c.empty_form) << c.keys;
    }
    run("+");
    EXPECT_EQ(at(5, 20, 5), "2    ");
    EXPECT_EQ(at(5, 40, 15), "Old 2          ");
    EXPECT_EQ(p->console.cell(5, 40).fg, 14);
    EXPECT_EQ(at(10, 1, 22), "        Epoch  y m d  ");
}

TEST_F(EditorTest, RangeChecksAskTheFieldAgain) {
    // Argument of perihelion 0 is refused, 360 taken; node 361 refused.
    run("e433{ENTER}Eros{ENTER}2000{ENTER}10{ENTER}2024{ENTER}3{ENTER}15.5{ENTER}"
        "0{ENTER}{DEL}360{ENTER}361{ENTER}");
    // A refused value keeps the cursor in its field, so the cursor's position tells which check
    // stopped the script.
    EXPECT_EQ(p->console.cursor_row(), 13);  // still in the node
    EXPECT_EQ(at(12, 24, 10), "360       ");
    // Month 13 and day 32 are asked again; equinox 3000 too.
    run("e1{ENTER}x{ENTER}3000{ENTER}");
    EXPECT_EQ(p->console.cursor_row(), 7);
    run("e1{ENTER}x{ENTER}2000{ENTER}0{ENTER}2024{ENTER}13{ENTER}");
    EXPECT_EQ(p->console.cursor_row(), 10);
    // Year, month and day share row 10; the column shows that the month is the one asked again.
    EXPECT_EQ(p->console.cursor_column(), 29);
}

TEST_F(EditorTest, AHighEccentricitySkipsTheSemiMajorAxis) {
    // At eccentricity 0.99 the axis is not asked, so the axis keys land in the perihelion
    // distance. The axis is then stored blank, not as 0.
    run("e" + eros_fields("0.99", "{DEL}{DEL}{DEL}1.2{ENTER}") + "y{ENTER}");
    const AsteroidRecord r = read_record(files, 1);
    EXPECT_EQ(r.eccentricity, "0.99      ");
    EXPECT_EQ(r.semimajor_axis, std::string(10, ' '));
    EXPECT_EQ(r.perihelion_distance, "1.2       ");
}

TEST_F(EditorTest, AZeroAxisAsksThePerihelionDistance) {
    // An axis of 0 would make a (1 - e) zero as well, so the distance is asked and stored as
    // typed.
    run("e" + eros_fields("0.1", "0{ENTER}1.7{ENTER}") + "y{ENTER}");
    const AsteroidRecord r = read_record(files, 1);
    EXPECT_EQ(r.semimajor_axis, "0         ");
    EXPECT_EQ(r.perihelion_distance, "1.7       ");
}

TEST_F(EditorTest, LeavingWithoutSaving) {
    add_record("7");
    // Comparing the encoded bytes covers every field of the record at once.
    const auto before = encode_record(read_record(files, 1));
    run("e99{UP}");  // Up from the number: nothing written
    EXPECT_EQ(encode_record(read_record(files, 1)), before);
    // This script goes on through the later fields and ends with q where a saving script has y.
    run("e99{ENTER}{ENTER}2000{ENTER}0{ENTER}{ENTER}1{ENTER}1{ENTER}1{ENTER}1{ENTER}1{ENTER}0{ENTER}"
        "1{ENTER}1{ENTER}5{ENTER}0{ENTER}1{ENTER}q");
    EXPECT_EQ(encode_record(read_record(files, 1)), before);
    EXPECT_EQ(count_records(files), 1);
}

TEST_F(EditorTest, NoAnswerGoesBackToTheFormWithItsValues) {
    // The n leads back to the first field on row 5, with the typed values still in the form and
    // nothing appended.
    run("e" + eros_fields() + "n");
    EXPECT_EQ(p->console.cursor_row(), 5);
    EXPECT_EQ(at(5, 20, 5), "433  ");
    EXPECT_EQ(count_records(files), 0);
}

TEST_F(EditorTest, NumberCommand) {
    // The numbers are out of order and 5 occurs twice, so the search can neither rely on a sorted
    // file nor take just any match.
    add_record("5");
    add_record("3");
    add_record("5");
    run("n3{ENTER}");
    EXPECT_EQ(at(1, 60, 13), "Record No. 2 ");
    run("n5{ENTER}");
    EXPECT_EQ(at(1, 60, 13), "Record No. 1 ");  // the first of two
    // Starting from record 2 tells staying in place from falling back to the first record.
    run("+n4{ENTER}");
    EXPECT_EQ(at(1, 60, 13), "Record No. 2 ");  // not in the file: stays
    run("n15396336{ENTER}");  // one more than "~zzzz" holds
    EXPECT_EQ(p->console.cursor_row(), 35);  // asked again
    EXPECT_EQ(p->console.cursor_column(), 50);
    run("n0{ENTER}");
    EXPECT_EQ(p->console.cursor_row(), 35);
}

TEST_F(EditorTest, NumberCommandIsLeftByEscapeOrAnEmptyFieldEvenAfterARefusedNumber) {
    add_record("5");
    add_record("3");
    // Each leaves the question with the current record (1); "+" then shows record 2.
    for (const char* keys : {"n{ESC}+", "n{ENTER}+", "n0{ENTER}{ESC}+", "n0{ENTER}{DEL}{ENTER}+", "n99999999{ENTER}{UP}+"}) {
        // Were the question still open, the + would not page and the screen would still show
        // record 1.
        run(keys);
        EXPECT_EQ(at(1, 60, 13), "Record No. 2 ") << keys;
    }
}

TEST_F(EditorTest, NumberCommandReachesPackedNumbersTypedEitherWay) {
    // Both ways of typing must meet at one value: D stands for 13, so D6199 and 136199 are the
    // same number.
    add_record("5");
    add_record("D6199");  // 136199
    add_record("~zzzz");  // the largest the field holds
    add_record("99999");
    const struct { const char* keys; const char* record; } cases[] = {
        {"n136199{ENTER}", "Record No. 2 "},
        {"nD6199{ENTER}", "Record No. 2 "},
        {"n15396335{ENTER}", "Record No. 3 "},
        {"n99999{ENTER}", "Record No. 4 "},
        {"n20001{ENTER}", "Record No. 1 "},  // not in the file: stays
    };
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_EQ(at(1, 60, 13), c.record) << c.keys;
    }
}

TEST_F(EditorTest, APackedNumberIsTypedIntoTheFormAsTheFileHoldsIt) {
    // Replaces the leading 433 of the keys. The packed text fits the five-character field, which
    // the six digits of 136199 would not.
    run("e" + eros_fields().replace(0, 3, "D6199") + "y{ENTER}");
    ASSERT_EQ(count_records(files), 1);
    EXPECT_EQ(read_record(files, 1).number, "D6199");
}

TEST_F(EditorTest, QuitReturns) {
    // The x is passed over; q then makes the editor return before the script runs out.
    run("xq");
    EXPECT_TRUE(quit);
}

TEST_F(EditorTest, ARecordTheUserMayNotWriteIsNamedAndTheEditorGoesOn) {
    // Before, the refused write ended the program.
    add_record("1");
    test_support::make_tree_read_only_for_others(root.path());
    // The three rows come back as one string joined by |, so a | in a search below pins the text
    // to the start of a row.
    const std::string screen = test_support::as_user_nobody([&] {
        run("e" + eros_fields() + "y{ENTER}");
        return p->console.row_text(39) + "|" + p->console.row_text(40) + "|" + p->console.row_text(42);
    });
    EXPECT_EQ(screen.find("The record was not saved in \\zelmar\\asteroid\\asteroid.dat:"), 0u) << screen;
    EXPECT_NE(screen.find("|error 70 (permission denied)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("|Press any key to continue"), std::string::npos) << screen;
    // The form had Eros in it, so the old name shows that the refused write changed nothing here.
    EXPECT_EQ(read_record(files, 1).name, fit_field("Old 1", 15));
}

}  // namespace
}  // namespace zelmar::elements
