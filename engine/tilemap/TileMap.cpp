/*
 * Turns an orthogonal TMX file into a node with one TileLayer child for each layer element.
 * TileMap::init resolves and parses the file, checks its sizes, reads the tilesets, picks one
 * texture for all layers, then gathers the layer elements and decodes their tiles. MapReader
 * carries the file name for log lines and the folder for relative paths; its readers log the
 * reason and return false, which init passes straight on. Members are filled as reading goes
 * along, so a failed init leaves them partly set, but children are added only once each layer has
 * been read.
 */
#include "engine/tilemap/TileMap.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
using tinyxml2::XMLElement;

// Large enough for any stage map, small enough that a hostile header cannot exhaust memory; the map's
// sides in tiles and its tiles' sides in pixels.
constexpr long kMaxSide = 4096;
// Cap for one layer: 4,194,304 tiles, or 16 MiB of GIDs. Two sides of 4096 each pass kMaxSide but
// multiply to 16,777,216, so the product needs its own limit.
constexpr size_t kMaxTiles = size_t(1) << 22;

// The slash stays on, so a relative name can be appended directly: "maps/a.tmx" gives "maps/", and
// "a.tmx" gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns 0 to 63, or -1 for anything else. That includes '=' and whitespace, so decodeBase64 must
// deal with those before it calls this.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Whitespace is ignored; padding is optional; any other stray character fails.
bool decodeBase64(const char* text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    size_t digits = 0;
    // Null text, which an empty element gives, decodes to no bytes and succeeds; the size checks
    // in readData then turn it down.
    for (const char* p = text; p && *p; ++p) {
        const char c = *p;
        if (isSpace(c))
            continue;
        // After the first '=' only whitespace or more '=' may follow; a later digit fails at the
        // test below.
        if (c == '=') {
            padding = true;
            continue;
        }
        const int d = base64Digit(c);
        if (d < 0 || padding)
            return false;
        ++digits;
        // Only the low `bits` bits of acc are still pending; older ones drift off the top of the
        // unsigned value, so acc is never cleared. For "TW" the digits 19 and 22 make 1238 in 12
        // bits; shifting right by 4 gives the byte 77 and leaves 4 bits waiting.
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // One digit over a group of four carries 6 bits, too few for a byte, so the text was cut
    // short. Two or three left over are fine and yield one or two bytes.
    return digits % 4 != 1;
}

// zlib or gzip, told apart by the header (window bits 15 + 32); the output must be exactly `expected`.
bool inflateExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
    // The spare byte exposes a stream that is too long, since its output runs past `expected`. It
    // also leaves room after the last wanted byte, so the loop can go on until zlib reports the
    // end of the stream.
    out.assign(expected + 1, 0);
    z_stream zs;
    // Null allocator fields make zlib use its own defaults, and the input fields must be set
    // before inflateInit2 reads them.
    std::memset(&zs, 0, sizeof(zs));
    if (inflateInit2(&zs, 15 + 32) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = Z_OK;
    // Truncated input cannot loop forever: once no progress is possible, inflate returns
    // Z_BUF_ERROR, which ends the loop and fails the check below.
    while (rc == Z_OK && zs.avail_out > 0)
        rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expected)
        return false;
    out.resize(expected);
    return true;
}

// Any run of commas and whitespace counts as one separator, so "1,,2" gives two entries, not
// three; the count check in readData catches the shortfall. Null text gives an empty list.
bool parseCsv(const char* text, std::vector<uint32_t>& out) {
    out.clear();
    const char* p = text ? text : "";
    while (*p) {
        while (*p && (isSpace(*p) || *p == ','))
            ++p;
        if (!*p)
            break;
        // strtoull would accept a sign and wrap "-1" to a huge number, so the first character must
        // be a digit.
        if (*p < '0' || *p > '9')
            return false;
        // strtoull sets errno on overflow but never clears it, so an old value would look like a
        // failure. The separate bound is needed because the parsed type is wider than a GID.
        errno = 0;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(p, &end, 10);
        if (errno != 0 || v > 0xFFFFFFFFull)
            return false;
        out.push_back(static_cast<uint32_t>(v));
        p = end;
        // A number must end at a separator or at the end of the text; "12x" fails instead of being
        // read as 12.
        if (*p && !isSpace(*p) && *p != ',')
            return false;
    }
    return true;
}

// The value attribute wins over the element's text, which is where multi-line strings are stored.
// A missing or unrecognised type yields a string. Numbers are read leniently: "12px" as an int
// gives 12, and "abc" gives 0.
Value propertyValue(const XMLElement* property) {
    const char* value = property->Attribute("value");
    const std::string text = value ? value : (property->GetText() ? property->GetText() : "");
    const char* type = property->Attribute("type");
    const std::string kind = type ? type : "string";
    if (kind == "int")
        return Value(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
    if (kind == "float")
        return Value(std::strtod(text.c_str(), nullptr));
    if (kind == "bool")
        return Value(text == "true" || text == "1");
    return Value(text);
}

// Looks only at the owner's direct properties child. Entries without a name are skipped, and a
// repeated name keeps its last value.
ValueMap readProperties(const XMLElement* owner) {
    ValueMap out;
    const XMLElement* props = owner->FirstChildElement("properties");
    if (!props)
        return out;
    for (const XMLElement* p = props->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (name)
            out[name] = propertyValue(p);
    }
    return out;
}

// Holds what the reading steps share: the map's name as asked for, used in log lines, and the
// folder of its resolved path. The readers are const and hand results back through their last
// parameter, which may be partly filled when they return false.
class MapReader {
public:
    MapReader(const std::string& file, const std::string& fullPath)
        : file_(file), dir_(directoryOf(fullPath)) {}

    // Always false, so that a caller can log and leave in one statement.
    bool fail(const char* why) const {
        log("TileMap::create: %s: %s", file_.c_str(), why);
        return false;
    }

    // False only when firstgid is missing or not a number, which makes init give up on the map. An
    // unreadable external tileset still succeeds, with nothing but firstGid filled in.
    bool readTileset(const XMLElement* e, TileMap::Tileset& out) const {
        unsigned firstGid = 0;
        if (e->QueryUnsignedAttribute("firstgid", &firstGid) != tinyxml2::XML_SUCCESS) {
            return fail("a tileset lacks its firstgid");
        }
        out.firstGid = firstGid;
        std::string imageDir = dir_;
        const XMLElement* source = e;
        // Declared out here because `source` may point into this document until the end of the
        // method; inside the if block it would be destroyed too early.
        tinyxml2::XMLDocument external;
        if (const char* tsx = e->Attribute("source")) {
            const std::string path = dir_ + tsx;
            const std::string text = FileUtils::getInstance()->getStringFromFile(path);
            if (text.empty() || external.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
                !external.RootElement()) {
                log("TileMap::create: %s: tileset %s not readable; its tiles keep their raw GIDs",
                    file_.c_str(), tsx);
                return true;
            }
            source = external.RootElement();
            // Image paths are relative to the file that states them. With the map in "maps/" and
            // the tileset at "sets/a.tsx", the image "a.png" becomes "maps/sets/a.png".
            imageDir = directoryOf(path);
        }
        if (const char* name = source->Attribute("name"))
            out.name = name;
        out.tileSize = Size(static_cast<float>(source->IntAttribute("tilewidth")),
                            static_cast<float>(source->IntAttribute("tileheight")));
        if (const XMLElement* image = source->FirstChildElement("image")) {
            if (const char* src = image->Attribute("source"))
                out.image = imageDir + src;
            // Missing sides read as 0, which tilesetTexture takes as "size not stated".
            out.imageSize = Size(static_cast<float>(image->IntAttribute("width")),
                                 static_cast<float>(image->IntAttribute("height")));
        }
        return true;
    }

    // Produces exactly `count` GIDs from whichever form the encoding names; all forms meet at the
    // count check and flip mask at the end. The caller must have capped `count`, as it sets the
    // buffer sizes here.
    bool readData(const XMLElement* layer, size_t count, std::vector<uint32_t>& gids) const {
        const XMLElement* data = layer->FirstChildElement("data");
        if (!data)
            return fail("a layer has no data");
        // Catches a chunked layer even when the map element does not carry the infinite attribute
        // that init tests.
        if (data->FirstChildElement("chunk"))
            return fail("infinite maps are not supported");
        const char* encoding = data->Attribute("encoding");
        const char* compression = data->Attribute("compression");
        const std::string enc = encoding ? encoding : "";
        const std::string comp = compression ? compression : "";
        if (enc.empty()) {
            if (!comp.empty())
                return fail("compressed data needs an encoding");
            gids.clear();
            for (const XMLElement* t = data->FirstChildElement("tile"); t;
                 t = t->NextSiblingElement("tile")) {
                // Stops at the first surplus element, so a long list cannot grow gids past the
                // layer's size.
                if (gids.size() >= count)
                    return fail("a layer holds more tiles than its size");
                gids.push_back(t->UnsignedAttribute("gid", 0));
            }
        } else if (enc == "csv") {
            if (!comp.empty())
                return fail("CSV data cannot be compressed");
            if (!parseCsv(data->GetText(), gids))
                return fail("bad CSV layer data");
        } else if (enc == "base64") {
            std::vector<uint8_t> bytes;
            if (!decodeBase64(data->GetText(), bytes))
                return fail("bad base64 layer data");
            if (comp == "zlib" || comp == "gzip") {
                std::vector<uint8_t> inflated;
                if (!inflateExactly(bytes, count * 4, inflated))
                    return fail("broken compressed layer data");
                bytes.swap(inflated);
            } else if (!comp.empty()) {
                return fail("unsupported layer compression");
            }
            // This matters for uncompressed data, as inflateExactly has already enforced the size.
            // The loop below indexes four bytes per tile and relies on it.
            if (bytes.size() != count * 4)
                return fail("base64 layer data does not match the layer size");
            gids.resize(count);
            // Each GID is stored as four bytes, lowest first. Building it by shifts works for any
            // host byte order and alignment: 01 02 00 00 gives 1 + 512 = 513.
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* b = &bytes[i * 4];
                gids[i] =
                    uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
            }
        } else {
            return fail("unknown layer encoding");
        }
        if (gids.size() != count)
            return fail("layer data does not match the layer size");
        // Clears the top three bits: 0x80000005 becomes 5. Flipped tiles are therefore kept as
        // their plain tile.
        for (uint32_t& gid : gids)
            gid &= ~TileMap::kFlipMask;
        return true;
    }

private:
    std::string file_;
    std::string dir_;
};

// The first tileset's picture, or a placeholder of the size the file states when it is absent.
Texture* tilesetTexture(const std::vector<TileMap::Tileset>& tilesets, const Size& tileSize,
                        const std::string& tmxFile) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!tilesets.empty() && !tilesets.front().image.empty()) {
        const TileMap::Tileset& first = tilesets.front();
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(first.image)) {
            if (Texture* texture = cache->addImage(first.image))
                return texture;
        }
        // The stated size counts only when both sides are positive. If the tile size is missing
        // too, the max below still gives a 1 × 1 placeholder.
        const Size size =
            first.imageSize.width > 0 && first.imageSize.height > 0 ? first.imageSize : first.tileSize;
        return Texture::create(first.image, std::max(1, static_cast<int>(size.width)),
                               std::max(1, static_cast<int>(size.height)), true);
    }
    // Reached when there is no tileset or the first names no image, for instance because its
    // external file could not be read.
    return Texture::create(tmxFile + "#tiles", std::max(1, static_cast<int>(tileSize.width)),
                           std::max(1, static_cast<int>(tileSize.height)), true);
}

// Walks depth first in file order and flattens groups: A, group(B, C), D gives A, B, C, D. A
// group's own attributes, such as visibility or opacity, are not passed to its layers.
void collectLayers(const XMLElement* parent, std::vector<const XMLElement*>& layers, size_t& objectGroups) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Name();
        if (tag == "layer")
            layers.push_back(e);
        if (tag == "objectgroup")
            ++objectGroups;
        if (tag == "group")
            collectLayers(e, layers, objectGroups);
    }
}
}  // namespace

TileMap* TileMap::create(const std::string& tmxFile) {
    return makeRef<TileMap>(tmxFile);
}

bool TileMap::init(const std::string& tmxFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = tmxFile.empty() ? std::string() : files->fullPathForFilename(tmxFile);
    if (full.empty()) {
        log("TileMap::create: %s not found", tmxFile.c_str());
        return false;
    }
    MapReader reader(tmxFile, full);
    const std::string text = files->getStringFromFile(full);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return reader.fail("not well-formed XML");
    const XMLElement* map = doc.RootElement();
    if (!map || std::strcmp(map->Name(), "map") != 0)
        return reader.fail("no <map> element");
    // A map that states no orientation is taken as orthogonal.
    if (const char* orientation = map->Attribute("orientation");
        orientation && std::strcmp(orientation, "orthogonal")) {
        return reader.fail("only orthogonal maps are supported");
    }
    if (map->IntAttribute("infinite", 0) != 0)
        return reader.fail("infinite maps are not supported");
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    if (map->QueryIntAttribute("width", &width) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("height", &height) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("tilewidth", &tileWidth) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("tileheight", &tileHeight) != tinyxml2::XML_SUCCESS) {
        return reader.fail("the map lacks width, height, tilewidth or tileheight");
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || tileWidth <= 0 ||
        tileHeight <= 0 || tileWidth > kMaxSide || tileHeight > kMaxSide) {
        return reader.fail("bad map or tile size");
    }
    file_ = tmxFile;
    mapSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    tileSize_ = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
    properties_ = readProperties(map);
    setAnchorPoint(Vec2::ZERO);
    // Largest possible product is 4096 × 4096 = 16,777,216, which a float still holds exactly.
    // Example: 20 tiles of 32 pixels at a scale of 2 give 320.
    const float scale = Director::getInstance()->getContentScaleFactor();
    setContentSize(Size(static_cast<float>(width) * static_cast<float>(tileWidth) / scale,
                        static_cast<float>(height) * static_cast<float>(tileHeight) / scale));

    for (const XMLElement* e = map->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset")) {
        Tileset tileset;
        if (!reader.readTileset(e, tileset))
            return false;
        tilesets_.push_back(tileset);
    }
    RefPtr<Texture> texture(tilesetTexture(tilesets_, tileSize_, tmxFile));

    // These pointers belong to `doc`, which must stay alive until the loop below is done.
    std::vector<const XMLElement*> layerElements;
    collectLayers(map, layerElements, objectGroups_);
    for (const XMLElement* e : layerElements) {
        const char* name = e->Attribute("name");
        const int layerWidth = e->IntAttribute("width", width);
        const int layerHeight = e->IntAttribute("height", height);
        // Sides are checked before the product, so a negative one never reaches the cast to
        // size_t. 2048 × 2048 is just allowed; 4096 × 2048 is not.
        if (layerWidth <= 0 || layerHeight <= 0 || layerWidth > kMaxSide || layerHeight > kMaxSide ||
            static_cast<size_t>(layerWidth) * static_cast<size_t>(layerHeight) > kMaxTiles) {
            return reader.fail("bad layer size");
        }
        std::vector<uint32_t> gids;
        if (!reader.readData(e, static_cast<size_t>(layerWidth) * static_cast<size_t>(layerHeight), gids))
            return false;
        RefPtr<TileLayer> layer(TileLayer::create(name ? name : "", layerWidth, layerHeight, std::move(gids),
                                                  tileSize_, texture.get()));
        if (!layer)
            return reader.fail("a layer could not be made");
        layer->setProperties(readProperties(e));
        if (e->IntAttribute("visible", 1) == 0)
            layer->setVisible(false);
        const float opacity = e->FloatAttribute("opacity", 1.0f);
        // Clamped first, as a value outside 0 to 255 would not fit the byte. An opacity of 0.5
        // gives 127.5, rounded to 128.
        layer->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)));
        layers_.push_back(layer);
    }
    for (size_t i = 0; i < layers_.size(); ++i)
        addChild(layers_[i].get(), static_cast<int>(i));
    return true;
}

// Linear search; when layers share a name, the first in file order is returned. The map keeps its
// own reference to the layer.
TileLayer* TileMap::getLayer(const std::string& name) const {
    for (const auto& layer : layers_) {
        if (layer->getLayerName() == name)
            return layer.get();
    }
    return nullptr;
}

// Builds a new vector on each call, in file order; the pointers in it hold no reference.
std::vector<TileLayer*> TileMap::getLayers() const {
    std::vector<TileLayer*> out;
    for (const auto& layer : layers_)
        out.push_back(layer.get());
    return out;
}

const Value& TileMap::getProperty(const std::string& name) const {
    return lookup(properties_, name);
}

}  // namespace engine
