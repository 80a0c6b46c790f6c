#pragma once
#include <string>

// Start-up and shut-down of the library. The host calls them explicitly: nothing reads or
// writes a file during static construction.
//
// The host's operations on a data set (contour map, network, interpolation, lines and fills,
// border checks, zoning, facies, batch and sand maps, virtual wells, network drawing) are
// members of CScatteredData, each defined beside the map operation it runs; every one but
// the fault smoothing starts with CScatteredData::Clear, and the outside-library and zoning
// runs set their adapter up with the layers "Well", "Fault" and "Boundary".

// Reads the remembered options (CScatteredData::m_option) from the options file when it
// exists. A missing, unreadable or damaged file leaves the defaults; start-up never fails
// because of it. First removes what killed runs left: temporaries of the options file and
// search scratch folders of processes that no longer exist. Returns 1 (the library is ready).
int LibraryAttach();

// What the last LibraryAttach found wrong that the user should know (a damaged options
// file, named, with where its copy was kept); "" when nothing.
const std::string& LibraryStartupWarning();

// Returns 1. Options are saved only on the host's request (SaveLibraryOption).
int LibraryDetach();

// Writes CScatteredData::m_option into the options file. 1 when the file was written;
// 0 otherwise, with the reason in CScatteredData::m_option.GetLastError().
int SaveLibraryOption();
