// Checks of the dictionary source: the lines the build skips, the lines
// that end it, and the pairs it drops.
#include <algorithm>
#include <map>

#include "common/data_files.h"
#include "common/text.h"
#include "dictionary/dictionary_build.h"
#include "dictionary/index_structure.h"
#include "run/entry.h"
#include "tools/check/data_check.h"
#include "tools/check/source_lines.h"

namespace quenlix {
namespace {

// True when stripping would change the text; an empty string has nothing to strip.
bool HasOuterBlanks(const std::string& s) {
  return !s.empty() && Stripped(s) != s;
}

}  // namespace

// The tests that skip a line come before the counting of data and names, so a skipped line takes
// up neither a datum nor a name. What gets through to the end of the loop is what the later checks
// see as the dictionary.
void CheckDictionarySource(DataFacts& facts, Findings& findings) {
  facts.source = ChosenDictionarySource();
  const std::string& file = facts.source;
  const SourceFile source = ReadSourceFile(file);
  if (!source.readable) {
    findings.Error(file, 0,
                   std::string("no dictionary source (\"") +
                       kPreferredSourceFile + "\" or \"" + kFallbackSourceFile +
                       "\"): the dictionary is empty and no sentence gives "
                       "a token");
    // source_read stays false, which makes CheckGrammarReach return at once instead of reporting
    // every rule.
    return;
  }
  facts.source_read = true;
  // Word -> its distinct (part of speech, datum) pairs, in slot order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> slots;
  std::vector<std::string> data;
  std::vector<std::string> names;
  for (const SourceLine& line : source.lines) {
    if (line.text.empty()) continue;
    SourceEntry entry;
    if (!ReadSourceEntry(line.text, entry)) {
      findings.Warning(file, line.number,
                       "skipped: a dictionary line has three fields, "
                       "WORD:unused:POS");
      continue;
    }
    std::string& word = entry.word;
    const std::string& pos = entry.pos;
    const std::string& datum = entry.datum;
    const bool has_datum = entry.has_datum;
    // Only a warning: the line goes on with the whole text, parenthesis included, as its
    // part-of-speech name.
    if (!has_datum && pos.find('(') != std::string::npos) {
      findings.Warning(file, line.number,
                       "\"" + pos +
                           "\" is taken as the part-of-speech name: a datum "
                           "is written POS(DATUM)");
    }
    if (pos.empty()) {
      findings.Warning(file, line.number, "skipped: no part-of-speech name");
      continue;
    }
    if (word.empty()) {
      findings.Warning(file, line.number, "skipped: empty word");
      continue;
    }
    if (HoldsDescriptionSeparator(pos)) {
      findings.Warning(file, line.number,
                       "skipped: the part-of-speech name \"" + pos +
                           "\" holds \" & \" or \" | \", which separate "
                           "the parts of a node description");
      continue;
    }
    // Each distinct datum counts once, however many words carry it, so the error comes at the
    // first line that brings one more than kStorableIndices.
    if (has_datum && std::find(data.begin(), data.end(), datum) == data.end()) {
      data.push_back(datum);
      if (data.size() > static_cast<std::size_t>(kStorableIndices)) {
        findings.Error(file, line.number,
                       "more than " + std::to_string(kStorableIndices) +
                           " distinct data cannot be stored: the dictionary "
                           "build fails and saves nothing");
        // The facts keep what the lines before this one gave, and source_read stays true, so the
        // later checks work with that part of the dictionary.
        return;
      }
    }
    if (HasOuterBlanks(pos)) {
      findings.Warning(file, line.number,
                       "the part-of-speech name \"" + pos +
                           "\" keeps its blanks: it is not \"" + Stripped(pos) +
                           "\"");
    }
    if (HasOuterBlanks(word)) {
      findings.Warning(file, line.number,
                       "the word \"" + word +
                           "\" keeps its blanks, so the tokenizer never "
                           "finds it");
    }
    if (std::find(names.begin(), names.end(), pos) == names.end()) {
      // The name is counted before the slots are looked at, so it takes up an index even if its
      // pair is dropped below.
      names.push_back(pos);
      if (names.size() > static_cast<std::size_t>(kStorableIndices)) {
        findings.Error(file, line.number,
                       "more than " + std::to_string(kStorableIndices) +
                           " part-of-speech names cannot be stored: the "
                           "dictionary build fails and saves nothing");
        return;
      }
    }
    // Done after the messages above, which show the word as written. From here on "cat" and "CAT"
    // share one list of slots.
    ToUpper(word);
    auto& pairs = slots[word];
    // The parentheses keep an empty datum, "()", apart from no datum at all. NOUN and NOUN(X) are
    // different pairs and fill two slots.
    const std::pair<std::string, std::string> pair(
        pos, has_datum ? "(" + datum + ")" : "");
    // A repeated pair takes no slot and gets no warning, even when the word is full.
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
      if (pairs.size() ==
          static_cast<std::size_t>(DictionaryEntry::kSlotCount)) {
        findings.Warning(file, line.number,
                         "dropped: " + word +
                             " has five parts of speech already, the most a "
                             "word can hold");
        // A dropped pair must not reach the facts: a part of speech found only in such pairs is
        // not one that a token can have.
        continue;
      }
      pairs.push_back(pair);
    }
    facts.words[word].insert(pos);
    facts.dictionary_pos.insert(pos);
    // emplace leaves an existing entry alone, so the first line that names the part of speech
    // stays.
    facts.pos_lines.emplace(pos, line.number);
  }
  // The number is 0 when the file has no unterminated last line.
  if (source.unterminated.number != 0) {
    findings.Error(file, source.unterminated.number,
                   "not read: the last line has no line break");
  }
}

}  // namespace quenlix
