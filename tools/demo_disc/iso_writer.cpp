#include "iso_writer.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <memory>

#include "cd_edc_ecc.h"

namespace {

enum { SECTOR = 2048, FRAME = 2352, FIRST_FREE_SECTOR = 20, PVD_SECTOR = 16 };

struct Node {
    std::string name;  // as stored, upper case, files with ";1"
    bool directory = false;
    std::map<std::string, std::unique_ptr<Node>> children;  // sorted by stored name
    const std::vector<uint8_t>* data = nullptr;
    uint32_t extent = 0;
    uint32_t size = 0;
    Node* parent = nullptr;
};

std::string upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return out;
}

Node* add_path(Node* root, const std::string& path, const std::vector<uint8_t>* data)
{
    Node* at = root;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        bool last = slash == std::string::npos;
        std::string part = upper(path.substr(start, last ? std::string::npos : slash - start));
        std::string stored = last ? part + ";1" : part;
        auto& child = at->children[stored];
        if (!child) {
            child = std::make_unique<Node>();
            child->name = stored;
            child->directory = !last;
            child->parent = at;
        }
        if (last) {
            child->data = data;
            child->size = (uint32_t)data->size();
            return child.get();
        }
        at = child.get();
        start = slash + 1;
    }
}

size_t record_length(size_t name_length)
{
    size_t length = 33 + name_length;
    return length + (length & 1);
}

// A directory's size: records never cross a sector boundary.
uint32_t directory_size(const Node& dir)
{
    size_t used = 2 * record_length(1);  // "." and ".."
    size_t sectors = 1;
    for (const auto& [name, child] : dir.children) {
        size_t length = record_length(child->name.size());
        if (used + length > SECTOR) {
            sectors++;
            used = 0;
        }
        used += length;
    }
    return (uint32_t)(sectors * SECTOR);
}

void put16_both(uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

void put32_both(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        p[i] = (uint8_t)(v >> (8 * i));
        p[7 - i] = (uint8_t)(v >> (8 * i));
    }
}

void put32_le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

void put32_be(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[3 - i] = (uint8_t)(v >> (8 * i));
}

// A fixed date (1999-12-01 12:00:00 UTC) keeps the image the same on every run.
void put_record_date(uint8_t* p)
{
    const uint8_t date[7] = {99, 12, 1, 12, 0, 0, 0};
    memcpy(p, date, 7);
}

void put_volume_date(uint8_t* p)
{
    memcpy(p, "1999120112000000", 16);
    p[16] = 0;
}

size_t write_record(uint8_t* p, uint32_t extent, uint32_t size, bool directory, const uint8_t* name,
                    size_t name_length)
{
    size_t length = record_length(name_length);
    memset(p, 0, length);
    p[0] = (uint8_t)length;
    put32_both(p + 2, extent);
    put32_both(p + 10, size);
    put_record_date(p + 18);
    p[25] = directory ? 0x02 : 0x00;
    put16_both(p + 28, 1);
    p[32] = (uint8_t)name_length;
    memcpy(p + 33, name, name_length);
    return length;
}

void collect_directories(Node* dir, std::vector<Node*>* out)
{
    out->push_back(dir);
    for (auto& [name, child] : dir->children)
        if (child->directory)
            collect_directories(child.get(), out);
}

void write_directory(std::vector<uint8_t>& image, const Node& dir)
{
    uint8_t* base = image.data() + (size_t)dir.extent * SECTOR;
    const Node& parent = dir.parent ? *dir.parent : dir;
    const uint8_t self_name = 0, parent_name = 1;
    size_t used = write_record(base, dir.extent, dir.size, true, &self_name, 1);
    used += write_record(base + used, parent.extent, parent.size, true, &parent_name, 1);
    size_t sector = 0;
    for (const auto& [name, child] : dir.children) {
        size_t length = record_length(child->name.size());
        if (used + length > SECTOR) {
            sector++;
            used = 0;
        }
        write_record(base + sector * SECTOR + used, child->extent, child->size, child->directory,
                     (const uint8_t*)child->name.data(), child->name.size());
        used += length;
    }
}

// Path tables list every directory with its parent's number, little-endian
// (type L) or big-endian (type M).
std::vector<uint8_t> path_table(const std::vector<Node*>& dirs, bool big_endian)
{
    std::vector<uint8_t> table;
    for (const Node* dir : dirs) {
        std::string name = dir->parent ? dir->name : std::string(1, '\0');
        size_t parent_number = 1;
        for (size_t i = 0; i < dirs.size(); i++)
            if (dirs[i] == dir->parent)
                parent_number = i + 1;
        uint8_t entry[8] = {(uint8_t)name.size(), 0};
        if (big_endian) {
            put32_be(entry + 2, dir->extent);
            entry[6] = (uint8_t)(parent_number >> 8);
            entry[7] = (uint8_t)parent_number;
        } else {
            put32_le(entry + 2, dir->extent);
            entry[6] = (uint8_t)parent_number;
            entry[7] = (uint8_t)(parent_number >> 8);
        }
        table.insert(table.end(), entry, entry + 8);
        table.insert(table.end(), name.begin(), name.end());
        if (name.size() & 1)
            table.push_back(0);
    }
    return table;
}

void pad_text(uint8_t* p, size_t size, const std::string& text)
{
    memset(p, ' ', size);
    memcpy(p, text.data(), std::min(size, text.size()));
}

void write_descriptors(std::vector<uint8_t>& image, const Node& root, uint32_t sectors,
                       uint32_t path_table_size, const std::string& volume_id)
{
    uint8_t* pvd = image.data() + PVD_SECTOR * SECTOR;
    pvd[0] = 1;
    memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    pad_text(pvd + 8, 32, "PLAYSTATION");
    pad_text(pvd + 40, 32, upper(volume_id));
    put32_both(pvd + 80, sectors);
    put16_both(pvd + 120, 1);
    put16_both(pvd + 124, 1);
    put16_both(pvd + 128, SECTOR);
    put32_both(pvd + 132, path_table_size);
    put32_le(pvd + 140, 18);
    put32_be(pvd + 148, 19);
    const uint8_t root_name = 0;
    write_record(pvd + 156, root.extent, root.size, true, &root_name, 1);
    pad_text(pvd + 190, 128, "");
    pad_text(pvd + 318, 128, "");
    pad_text(pvd + 446, 128, "");
    pad_text(pvd + 574, 128, "");
    pad_text(pvd + 702, 37, "");
    pad_text(pvd + 739, 37, "");
    pad_text(pvd + 776, 37, "");
    put_volume_date(pvd + 813);
    put_volume_date(pvd + 830);
    put_volume_date(pvd + 847);
    put_volume_date(pvd + 864);
    pvd[881] = 1;
    uint8_t* terminator = image.data() + (PVD_SECTOR + 1) * SECTOR;
    terminator[0] = 255;
    memcpy(terminator + 1, "CD001", 5);
    terminator[6] = 1;
}

uint32_t sectors_for(uint32_t bytes)
{
    return (bytes + SECTOR - 1) / SECTOR;
}

uint8_t bcd(unsigned value)
{
    return (uint8_t)((value / 10) << 4 | (value % 10));
}

}  // namespace

std::vector<uint8_t> iso_build(const std::vector<IsoFile>& files, const std::string& volume_id)
{
    Node root;
    root.directory = true;
    std::vector<Node*> order;
    for (const IsoFile& file : files)
        order.push_back(add_path(&root, file.path, &file.data));
    std::vector<Node*> dirs;
    collect_directories(&root, &dirs);
    uint32_t next = FIRST_FREE_SECTOR;
    for (Node* dir : dirs) {
        dir->size = directory_size(*dir);
        dir->extent = next;
        next += dir->size / SECTOR;
    }
    for (Node* file : order) {
        file->extent = next;
        next += std::max<uint32_t>(1, sectors_for(file->size));
    }
    std::vector<uint8_t> image((size_t)next * SECTOR, 0);
    for (Node* dir : dirs)
        write_directory(image, *dir);
    for (Node* file : order)
        if (!file->data->empty())
            memcpy(image.data() + (size_t)file->extent * SECTOR, file->data->data(), file->data->size());
    std::vector<uint8_t> l_table = path_table(dirs, false);
    std::vector<uint8_t> m_table = path_table(dirs, true);
    memcpy(image.data() + 18 * SECTOR, l_table.data(), std::min<size_t>(SECTOR, l_table.size()));
    memcpy(image.data() + 19 * SECTOR, m_table.data(), std::min<size_t>(SECTOR, m_table.size()));
    write_descriptors(image, root, next, (uint32_t)l_table.size(), volume_id);
    return image;
}

std::vector<uint8_t> iso_to_raw(const std::vector<uint8_t>& iso, RawMode mode)
{
    size_t sectors = iso.size() / SECTOR;
    std::vector<uint8_t> raw(sectors * FRAME, 0);
    for (size_t i = 0; i < sectors; i++) {
        uint8_t* frame = raw.data() + i * FRAME;
        memset(frame + 1, 0xFF, 10);
        unsigned position = (unsigned)i + 150;  // frames are counted from 00:02:00
        frame[12] = bcd(position / 75 / 60);
        frame[13] = bcd(position / 75 % 60);
        frame[14] = bcd(position % 75);
        frame[15] = (uint8_t)mode;
        size_t data = mode == RAW_MODE1 ? 16 : 24;
        if (mode == RAW_MODE2_FORM1) {
            frame[18] = frame[22] = 0x08;  // data, Form 1
        }
        memcpy(frame + data, iso.data() + i * SECTOR, SECTOR);
        cd_edc_ecc_fill(frame);
    }
    return raw;
}
