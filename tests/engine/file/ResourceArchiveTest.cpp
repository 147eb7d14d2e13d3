// The resources in a zip archive: entries used in place or inflated, the
// names and sizes that are refused, damaged bytes, and FileUtils reading a
// game's resources from "archive.zip/assets/res".
#include "engine/file/ResourceArchive.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;
using eng::ResourceArchive;

namespace {

// One file to put in a test archive. Entries keep the order of the vector, which matters to the
// tests on repeated names and on damaged bytes.
struct Entry {
    std::string name;
    std::string bytes;
    bool deflated = false;
};

// Writes a zip archive through minizip's writer.
void writeZip(const fs::path& path, const std::vector<Entry>& entries)
{
    // The ASSERT macros return from this helper alone, so after a failure here the calling test
    // still goes on to open whatever was written.
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // Method 0 stores the bytes unchanged, so they can be found again in the archive file as
        // plain text; Z_DEFLATED with level 9 compresses them.
        ASSERT_EQ(zipOpenNewFileInZip64(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        e.deflated ? Z_DEFLATED : 0, e.deflated ? 9 : 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, e.bytes.data(), static_cast<unsigned>(e.bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    // The list of entries is written on close. Without this call the file would hold the data but
    // could not be opened as a zip archive.
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The marker text keeps a failed read apart from an entry that was read and is empty. The explicit
// size keeps zero bytes in the result.
std::string text(const eng::FileData& d)
{
    return d.ok ? std::string(reinterpret_cast<const char*>(d.data), d.size) : "<not read>";
}

class ResourceArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hookly_zip_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The sink writes into this fixture's `lines`, so TearDown has to replace it before the
        // fixture is destroyed.
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override
    {
        eng::setLogSink({});
        fs::remove_all(dir);
    }
    // Counts the lines that contain `part`, not its occurrences: a line that has it twice still
    // adds one.
    int logged(const std::string& part) const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    fs::path dir;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(ResourceArchiveTest, StoredEntriesAreUsedInPlaceAndDeflatedOnesInflated)
{
    const std::string picture(5000, 'p');
    const std::string layout = R"({"format":"hookly-layout","root":{}})";
    writeZip(dir / "app.apk", {{"classes.dex", "dex"},
                               {"assets/res/", ""},
                               {"assets/res/fish/fish_1.png", picture},
                               {"assets/res/Scene_Logo.json", layout, true},
                               {"assets/other.txt", "not a resource"}});
    auto a = ResourceArchive::open((dir / "app.apk/assets/res").string());
    ASSERT_NE(a, nullptr);
    // Two of the five entries count: the picture and the layout. The entry for the folder itself
    // and the two outside assets/res are left out, and their names are then looked up without that
    // prefix.
    EXPECT_EQ(a->entryCount(), 2u);
    EXPECT_TRUE(a->contains("fish/fish_1.png"));
    EXPECT_FALSE(a->contains("classes.dex"));
    // Seen from assets/res this name would lead to assets/other.txt, which the archive does hold,
    // so the answer shows that a look-up cannot climb out of the folder.
    EXPECT_FALSE(a->contains("../other.txt"));

    eng::FileData first = a->read("fish/fish_1.png");
    eng::FileData again = a->read("fish/fish_1.png");
    EXPECT_EQ(text(first), picture);
    EXPECT_EQ(first.data, again.data) << "a stored entry is read in place, not copied";
    EXPECT_EQ(text(a->read("Scene_Logo.json")), layout);
    EXPECT_FALSE(a->read("missing.png").ok);
    // Entries outside the folder and a look-up of a missing name are ordinary cases and log no
    // refusal.
    EXPECT_EQ(logged("refused"), 0);

    // The bytes outlive the archive object while a reader holds them.
    a.reset();
    EXPECT_EQ(text(first), picture);
}

TEST_F(ResourceArchiveTest, NamesLeavingTheFolderAndOversizedEntriesAreRefusedWithALine)
{
    // Ten entries of which one survives. With the cap of 150 below, big.bin is too large as
    // stored, while the 100000 equal characters of bomb.json deflate to a small fraction of that,
    // so the cap has to hold for the inflated size.
    writeZip(dir / "bad.zip", {{"res/ok.json", "[1]", true},
                               {"res/../../etc/passwd", "x"},
                               {"res/a/../../b.json", "x"},
                               {"/res/abs.json", "x"},
                               {"res\\win.json", "x"},
                               {"res//twice.json", "x"},
                               {"res/./dot.json", "x"},
                               {"res/big.bin", std::string(200, 'b')},
                               {"res/bomb.json", std::string(100000, '0'), true},
                               {"res/ok.json", "[2]"}});
    ResourceArchive::Limits limits;
    limits.maxEntryBytes = 150;
    auto a = ResourceArchive::open((dir / "bad.zip/res").string(), limits);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->entryCount(), 1u);
    EXPECT_EQ(text(a->read("ok.json")), "[1]") << "the first of two same names";
    struct Case {
        const char* entry;
        const char* reason;
    } cases[] = {
        {"res/../../etc/passwd", "leaves the folder"},
        {"res/a/../../b.json", "leaves the folder"},
        {"/res/abs.json", "absolute name"},
        {"res\\win.json", "backslash in the name"},
        {"res/big.bin", "larger than the entry cap"},
        {"res/bomb.json", "larger than the entry cap"},
        {"res//twice.json", "not a plain name"},
        {"res/./dot.json", "not a plain name"},
        {"res/ok.json", "listed twice"},
    };
    // Each refusal gives exactly one line, with the entry's full name as the archive spells it,
    // the path of the archive without the inner folder, and the reason.
    for (const Case& c : cases)
        EXPECT_EQ(logged(std::string("resources: refused '") + c.entry + "' in '" + (dir / "bad.zip").string() + "' (" +
                         c.reason + ")"),
                  1)
            << c.entry;
}

TEST_F(ResourceArchiveTest, DamagedBytesAreRefusedAndNotAnArchiveIsNull)
{
    const std::string stored(3000, 's');
    std::string deflatedText;
    // Varied digits, 8670 characters in all, keep the deflated stream long, so that the byte
    // flipped 20 past the entry's name falls within its data.
    for (int i = 0; i < 3000; ++i)
        deflatedText += std::to_string(i * 7919 % 1000);
    writeZip(dir / "good.zip", {{"s.png", stored}, {"d.json", deflatedText, true}});
    std::string bytes = readAll(dir / "good.zip");
    struct Case {
        const char* entry;
        std::string find; // the bytes whose middle is flipped
    } cases[] = {{"s.png", stored}, {"d.json", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each round damages a fresh copy, so one entry is broken at a time. XOR with a value
        // other than zero is sure to change the byte.
        std::string damaged = bytes;
        // The stored entry's data is its plain text; the deflated one sits
        // right after its local header, which follows the stored data.
        size_t at = c.find.empty() ? bytes.find("d.json") + 6 + 20 : bytes.find(c.find) + 1500;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
        auto owner = std::make_shared<std::string>(damaged);
        // The archive gets a raw pointer into the string together with the shared owner that keeps
        // it alive. Opening still succeeds, because the list of entries is intact; the damage
        // shows when the entry is read.
        auto a = ResourceArchive::fromMemory(reinterpret_cast<const unsigned char*>(owner->data()), owner->size(),
                                             owner, "damaged.zip", "", {});
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->read(c.entry).ok);
        EXPECT_EQ(logged(std::string("resources: refused '") + c.entry + "' in 'damaged.zip'"), 1);
    }

    std::ofstream(dir / "plain.txt") << "not a zip";
    EXPECT_EQ(ResourceArchive::open((dir / "plain.txt").string()), nullptr);
    EXPECT_EQ(ResourceArchive::open((dir / "nothing/here").string()), nullptr);
    EXPECT_EQ(logged("resources: '" + (dir / "plain.txt").string() + "' is not a zip archive"), 1);
}

TEST_F(ResourceArchiveTest, FileUtilsReadsTheResourcesOfAnArchiveLocation)
{
    writeZip(dir / "hookly-res.zip",
             {{"assets/res/data/fish_data.json", "[[0]]", true}, {"assets/res/fish/fish_1.png", "PNG"}});
    auto* files = eng::FileUtils::getInstance();
    // FileUtils is one object for the whole process, so the search paths are put back at the end
    // for the tests that follow.
    const auto savedPaths = files->getSearchPaths();
    ASSERT_TRUE(files->setResourceLocation((dir / "hookly-res.zip/assets/res").string()));
    const std::string root = (dir / "hookly-res.zip/assets/res").string() + "/";
    EXPECT_EQ(files->fullPathForFilename("fish/fish_1.png"), root + "fish/fish_1.png");
    // A leading "res/" is dropped when the name is resolved: "res/data/fish_data.json" is found as
    // data/fish_data.json under the root.
    EXPECT_EQ(files->fullPathForFilename("res/data/fish_data.json"), root + "data/fish_data.json");
    // A ".." that stays inside the root is resolved, one that leaves it finds nothing although the
    // zip file lies there on disk, and a folder does not count as a file.
    EXPECT_TRUE(files->isFileExist("data/../fish/fish_1.png"));
    EXPECT_FALSE(files->isFileExist("../hookly-res.zip"));
    EXPECT_FALSE(files->isFileExist("fish"));
    EXPECT_EQ(files->getStringFromFile("data/fish_data.json"), "[[0]]");
    EXPECT_EQ(text(files->getFileData("fish/fish_1.png")), "PNG");
    EXPECT_FALSE(files->setResourceLocation((dir / "missing.zip/assets/res").string()));

    // A folder again: the archive is no longer read.
    fs::create_directories(dir / "tree");
    ASSERT_TRUE(files->setResourceLocation((dir / "tree").string()));
    // The zip is still on disk, so the full path fails because the location has changed and not
    // because the file is gone.
    EXPECT_FALSE(files->isFileExist(root + "fish/fish_1.png"));
    files->setSearchPaths(savedPaths);
}
