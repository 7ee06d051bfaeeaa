// The saved dictionary D is three files: D (the index), D + "_POSDesc.txt"
// (part-of-speech names, line i naming code i) and D + "_POSData.txt" (data
// strings, line i holding datum i). A build writes them under temporary names
// and renames them into place, the index last, so an interrupted build never
// leaves a set that a later run would load.
#ifndef QUENLIX_DICTIONARY_DICTIONARY_BUILD_H_
#define QUENLIX_DICTIONARY_DICTIONARY_BUILD_H_

#include <string>
#include <vector>

#include "dictionary/index_structure.h"

namespace quenlix {

// One line of the dictionary source, "WORD:unused:POS" or
// "WORD:unused:POS(DATUM)", as the build splits it. The word keeps its case.
struct SourceEntry {
  std::string word;
  std::string pos;
  std::string datum;
  bool has_datum = false;
};

// Splits `line` into `entry`; false, leaving `entry` as it was, when the
// line has fewer than three fields. Text after the datum's ")" is ignored.
// An empty datum, "POS()", is read as no datum.
bool ReadSourceEntry(const std::string& line, SourceEntry& entry);

// Whether `pos` holds " & " or " | ", which separate the parts of a node
// description, so that a token's description would give another name.
bool HoldsDescriptionSeparator(const std::string& pos);

// Whether the build keeps `entry`: the tree holds no empty word, and an
// empty name cannot be stored in the description file (loading skips empty
// lines), nor can a name holding a description separator.
bool IsStorableEntry(const SourceEntry& entry);

// Empties the part-of-speech registry and registers the names of the
// description file of `dictionary`, in file order. Returns whether it named
// any part of speech; a missing file names none.
bool LoadPOSDescriptions(const std::string& dictionary);

// The non-empty lines of the data file of `dictionary`; none if it is
// missing.
std::vector<std::string> LoadPOSData(const std::string& dictionary);

// Fills `index` from the source file, appending new data strings to
// `pos_data`, prints the report, and saves the index and its two companion
// files under `dictionary`. Every failure ends the build at once without a
// message, except that a stream failure prints "Failure exception caught: "
// on standard output. What was inserted before a failure stays in `index`.
void BuildDictionaryFiles(IndexStructure& index,
                          std::vector<std::string>& pos_data,
                          const std::string& source,
                          const std::string& dictionary);

}  // namespace quenlix

#endif  // QUENLIX_DICTIONARY_DICTIONARY_BUILD_H_
