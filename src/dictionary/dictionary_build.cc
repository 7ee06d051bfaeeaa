// Reading and building the three files of the saved dictionary.
#include "dictionary/dictionary_build.h"

#include <cstdio>
#include <fstream>
#include <ios>
#include <utility>

#include "common/data_files.h"
#include "common/exceptions.h"
#include "common/line_writer.h"
#include "common/output.h"
#include "common/pos_entry.h"
#include "common/text.h"

namespace quenlix {
namespace {

const int kProgressInterval = 3000;

// Adds (pos, data) to the first free slot unless a slot holds it already;
// a word with five other pairs keeps them.
void AddSlot(DictionaryEntry& entry, std::int32_t pos, std::int32_t data) {
  // Slots fill from the front, so the first free one ends the used ones. With (3, -1) stored,
  // adding (3, -1) again changes nothing, while (3, 7) takes the second slot.
  for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
    // Only posIndex tells whether a slot is free, because a used slot without a datum also has
    // dataIndex -1.
    if (entry.posIndex[i] == -1) {
      entry.posIndex[i] = pos;
      entry.dataIndex[i] = data;
      return;
    }
    if (entry.posIndex[i] == pos && entry.dataIndex[i] == data) return;
  }
}

// A failure to read or write a file, shown on the console only.
void ReportFailure(const std::exception& e) {
  std::printf("Failure exception caught: %s\n", e.what());
  std::fflush(stdout);
}

std::vector<std::string> ReadNonEmptyLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  std::string line;
  while (ReadLine(in, line)) {
    // ReadLine ends a line at CR and again at LF, so "NN\r\nVB\r\n" arrives as "NN", "", "VB", "".
    // Dropping the empty ones leaves two names. A missing file gives no lines.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool ReadSourceEntry(const std::string& line, SourceEntry& entry) {
  std::vector<std::string> fields = SplitAt(line, ':');
  if (fields.size() < 3) return false;
  entry.word = std::move(fields[0]);
  entry.pos = std::move(fields[2]);
  entry.datum.clear();
  std::vector<std::string> captures;
  entry.has_datum = WildcardMatch(entry.pos, "*(*)", &captures) == 2;
  if (entry.has_datum) {
    entry.pos = std::move(captures[0]);
    entry.datum = std::move(captures[1]);
    // The data file holds one datum per line and a load skips empty lines,
    // so an empty datum could not be read back; its token's data is empty
    // without it all the same.
    entry.has_datum = !entry.datum.empty();
  }
  return true;
}

bool HoldsDescriptionSeparator(const std::string& pos) {
  return pos.find(" & ") != std::string::npos ||
         pos.find(" | ") != std::string::npos;
}

bool IsStorableEntry(const SourceEntry& entry) {
  return !entry.word.empty() && !entry.pos.empty() &&
         !HoldsDescriptionSeparator(entry.pos);
}

bool LoadPOSDescriptions(const std::string& dictionary) {
  POSEntry::ClearRegistry();
  for (const std::string& name :
       ReadNonEmptyLines(DescriptionFileName(dictionary))) {
    POSEntry entry(name);
  }
  return POSEntry::RegisteredCount() != 0;
}

std::vector<std::string> LoadPOSData(const std::string& dictionary) {
  return ReadNonEmptyLines(DataFileName(dictionary));
}

void BuildDictionaryFiles(IndexStructure& index,
                          std::vector<std::string>& pos_data,
                          const std::string& source,
                          const std::string& dictionary) {
  try {
    POSEntry::ClearRegistry();
    std::ifstream in(source, std::ios::in | std::ios::binary);
    Output(
        "Unless you explicitely instruct otherwise, this should happen only "
        "once.\nBuilding dictionary...\n");
    unsigned long pairs = 0, words = 0;
    std::vector<int> composition;
    int progress = 0;
    std::string shown, line;
    SourceEntry source_entry;
    while (ReadLine(in, line)) {
      if (!ReadSourceEntry(line, source_entry)) continue;
      if (!IsStorableEntry(source_entry)) continue;
      std::string& word = source_entry.word;
      const std::string& pos = source_entry.pos;
      std::int32_t data_index = -1;
      if (source_entry.has_datum) {
        const std::string& datum = source_entry.datum;
        std::size_t i = 0;
        while (i < pos_data.size() && pos_data[i] != datum) ++i;
        if (i == pos_data.size()) pos_data.push_back(datum);
        data_index = static_cast<std::int32_t>(i);
      }
      ++pairs;
      const std::int32_t pos_index = POSEntry(pos).code();
      if (composition.size() <= static_cast<std::size_t>(pos_index)) {
        composition.resize(pos_index + 1, 0);
      }
      ++composition[pos_index];
      ++progress;
      ToUpper(word);
      // Every stored word has its first slot used, so a free first slot
      // tells a new word without a second walk of the tree.
      DictionaryEntry& entry = index.Insert(word);
      if (entry.posIndex[0] == -1) ++words;
      AddSlot(entry, pos_index, data_index);
      if (progress == kProgressInterval) {
        progress = 0;
        ReplaceProgressText(shown, word);
      }
    }
    // The last word shown is erased in the log too.
    if (!shown.empty()) Output("%s", ErasingText(shown).c_str());
    Output(
        "\nDictionary built with %lu words (%lu parts-of-speech) into %lu "
        "nodes.\n",
        words, pairs, static_cast<unsigned long>(index.GetNodeCount()));
    Output("Expected size is %lu.\n",
           static_cast<unsigned long>(index.GetExpectedFileSize()));
    Output("\nComposition is as following:\n\n");
    for (std::size_t i = 0; i < composition.size(); ++i) {
      Output("\t%s : %d\n",
             POSEntry::NameOfCode(static_cast<std::int32_t>(i)).c_str(),
             composition[i]);
    }
    Output("\n");
    Output("Saving dictionary...\n");
    // No old dictionary may survive a build that stops half way.
    std::remove(dictionary.c_str());
    const std::string saving = dictionary + kReplacingSuffix;
    index.SaveAs(saving);
    Output("Dictionary saved.\n\n");
    WriteLinesReplacing(DataFileName(dictionary), pos_data);
    std::vector<std::string> names;
    for (std::int32_t code = 0; code < POSEntry::RegisteredCount(); ++code) {
      names.push_back(POSEntry::NameOfCode(code));
    }
    WriteLinesReplacing(DescriptionFileName(dictionary), names);
    if (std::rename(saving.c_str(), dictionary.c_str()) != 0) {
      throw std::ios_base::failure("Could not rename " + saving);
    }
  } catch (const std::ios_base::failure& e) {
    ReportFailure(e);
  } catch (const FileWriteErrorException& e) {
    // The companion files' writer: a failure of writing a file too.
    ReportFailure(e);
  } catch (const std::exception* e) {
    delete e;
  } catch (...) {
  }
}

}  // namespace quenlix
