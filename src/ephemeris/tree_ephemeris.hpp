#pragma once
// The files of one tree that the ephemeris reads (the planets' series, pluto.dat and the
// planetary tables), together with what is kept decoded from them.
//
// One is made for a tree beside its platform (the program's menus, each batch command, each
// job of a batch search) and handed to every computation that reads these files; nothing is
// looked up elsewhere. A decoded value is handed out again as long as its file's size and time
// stamp are those it was read with; within a hold of the tree (Files::TreeHold) the stamp is
// asked for once and then trusted. Used by one thread at a time, as its Files is.
#include <vector>

#include "ephemeris/file_cache.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/pluto.hpp"
#include "platform/files.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris {
public:
    explicit TreeEphemeris(platform::Files& files) : files_(files) {}
    // What is kept belongs to this tree alone.
    TreeEphemeris(const TreeEphemeris&) = delete;
    TreeEphemeris& operator=(const TreeEphemeris&) = delete;

    platform::Files& files() const { return files_; }

    // Takes what other, made for another Files of the same tree, has decoded and this one has
    // not: a job of a search then need not read again what the run read before it started.
    // Each value is used only once its file's size and time are found to be those it was read
    // with (as for a value kept from an earlier hold of the tree). Other may be read so by
    // several threads at once while nobody changes it.
    void adopt(const TreeEphemeris& other) {
        series.adopt(other.series);
        pluto.adopt(other.pluto);
        tables.adopt(other.tables);
    }

    FileCache<int, std::vector<PlanetSeriesTerm>> series;  // by planet 1 to 8
    FileCache<int, std::vector<PlutoTerm>> pluto;          // key 0: pluto.dat
    FileCache<long, DecodedPlanetTable> tables;            // by block

private:
    platform::Files& files_;
};

}  // namespace zelmar::ephemeris
