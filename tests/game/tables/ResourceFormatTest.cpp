// The packed resource layers: gzip around the container of named blobs.
#include "TablesFixture.h"

#include <random>
#include <stdexcept>
#include <string>

namespace {

// Keeps the low eight bits of each draw. With a fixed seed the bytes are the same on each run, so
// a failure can be repeated.
std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// Catches runtime_error alone, so another exception type escapes and fails the test. The "(no
// error)" text matches none of the expected messages and shows up in the failure output.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(ResourceFormat, PackUnpackKeepsArbitraryNamesAndBytesInOrder) {
    std::mt19937 rng(7);
    SerializableData data;
    data.Add("text.json", RandomBytes(rng, 100000));  // incompressible, larger than the first buffer
    data.Add("", {});                                 // empty name and empty body
    // Names are raw bytes: the length 5 carries the NUL and the 0xff, which is not valid UTF-8,
    // through the round trip.
    data.Add(std::string("n\0ul\xff", 5), RandomBytes(rng, 3));
    data.Add("zeros", std::vector<std::uint8_t>(1 << 20, 0));  // inflates far beyond its packed size

    auto packed = FileUtil::Compress(FileUtil::SerializeTables(data));
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x1f);  // a gzip member, so `gzip -d` reads the resource too
    EXPECT_EQ(packed[1], 0x8b);

    SerializableData back = FileUtil::DeserializeTables(packed);
    // Has to be an ASSERT, because the loop indexes both lists by the same i.
    ASSERT_EQ(back.datas.size(), data.datas.size());
    for (std::size_t i = 0; i < data.datas.size(); ++i) {
        EXPECT_EQ(back.datas[i].Name, data.datas[i].Name) << i;
        EXPECT_EQ(back.datas[i].Bytes, data.datas[i].Bytes) << i;
    }
}

// The second "a" overwrites the body at index 0 and does not move behind "b", so the order of
// first insertion holds.
TEST(ResourceFormat, AddReplacesAnEntryOfTheSameNameInPlace) {
    SerializableData data;
    data.Add("a", Bytes("1"));
    data.Add("b", Bytes("2"));
    data.Add("a", Bytes("3"));
    ASSERT_EQ(data.datas.size(), 2u);
    EXPECT_EQ(data.datas[0].Name, "a");
    EXPECT_EQ(data.datas[0].Bytes, Bytes("3"));
}

TEST(ResourceFormat, DamagedInputIsAClearError) {
    const auto container = FileUtil::SerializeTables(Container({{"level.json", "{}"}, {"text.json", "{}"}}));
    const auto packed = FileUtil::Compress(container);

    // These helpers take the bytes by value, so container and packed stay intact for the cases
    // that follow.
    auto withByte = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
        b.at(at) = v;
        return b;
    };
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto plus = [](std::vector<std::uint8_t> b, std::vector<std::uint8_t> more) {
        b.insert(b.end(), more.begin(), more.end());
        return b;
    };

    struct Case {
        const char* what;
        std::vector<std::uint8_t> resource;  // gzip layer included
        const char* message;
    };
    // The first cases damage the gzip layer itself. The later ones edit the container and compress
    // it again, so the checksum holds and the error must come from the container reader. In the
    // container, byte 4 holds the version, byte 6 the low byte of the count, and entries start at
    // byte 10. Cutting at 14 thus leaves two of the ten bytes of "level.json". In the gzip
    // trailer, size - 5 is the last checksum byte, and the xor is certain to change it.
    const Case cases[] = {
        {"empty", {}, "not a gzip stream"},
        {"plain JSON", Bytes("{\"list\":[]}"), "not a gzip stream"},
        {"cut in the deflate data", cut(packed, packed.size() / 2), "truncated gzip stream"},
        {"cut in the trailer", cut(packed, packed.size() - 3), "truncated gzip stream"},
        {"bad checksum", withByte(packed, packed.size() - 5, packed[packed.size() - 5] ^ 0xff),
         "damaged gzip stream"},
        {"a second member", plus(packed, packed), "bytes after the end of the gzip stream"},
        {"not a container", FileUtil::Compress(Bytes("hello world")), "not a table container"},
        {"unknown version", FileUtil::Compress(withByte(container, 4, 9)), "version 9 is not supported"},
        {"name past the end", FileUtil::Compress(cut(container, 14)),
         "entry 1 of 2: its name runs past the end"},
        {"data past the end", FileUtil::Compress(cut(container, container.size() - 1)),
         "entry 'text.json' (2 bytes) runs past the end"},
        {"count larger than the entries", FileUtil::Compress(withByte(container, 6, 3)),
         "entry 3 of 3 runs past the end"},
        {"bytes after the last entry", FileUtil::Compress(plus(container, {0})),
         "1 bytes after the last entry"},
        {"duplicate names",
         FileUtil::Compress(plus(withByte(container, 6, 3),
                                 {9, 0, 't', 'e', 'x', 't', '.', 'j', 's', 'o', 'n', 0, 0, 0, 0})),
         "duplicate entry 'text.json'"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf([&] { FileUtil::DeserializeTables(c.resource); });
        // Looks for a part of the message, so wording around it may change without breaking the
        // table.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// The length has to be compared with the bytes that remain, here none. Adding it to the position
// in 32 bits would wrap: 17 + 4294967295 gives 16, which looks as if it were inside the data.
TEST(ResourceFormat, ALengthFieldOfFourGigabytesIsRefusedWithoutAllocating) {
    // name "a", data length 0xFFFFFFFF, no data
    std::vector<std::uint8_t> container = {'S', 'M', 'T', 'B', 1,    0,    1,    0,   0,
                                           0,   1,   0,   'a', 0xff, 0xff, 0xff, 0xff};
    // Calls the container reader directly, as these bytes have no gzip layer.
    std::string error = ErrorOf([&] { FileUtil::DeserializeContainer(container); });
    EXPECT_NE(error.find("entry 'a' (4294967295 bytes) runs past the end"), std::string::npos) << error;
}
