// The two engine constructions (load, build) and the choice between them.
#include "run/dictionary_setup.h"

#include <exception>
#include <memory>

#include "common/data_files.h"
#include "common/exceptions.h"
#include "common/pos_entry.h"
#include "dictionary/dictionary_build.h"
#include "syntax/flattening.h"

namespace quenlix {

Quenlix* Quenlix::Load(const std::string& dictionary,
                       const std::string& syntax_file) {
  std::unique_ptr<Quenlix> engine(new Quenlix());
  engine->index.emplace(dictionary, IndexStructure::kDefaultCacheCapacity);
  engine->flatFileName = FlatFileName(dictionary);
  if (!LoadPOSDescriptions(dictionary)) return engine.release();
  engine->posData = LoadPOSData(dictionary);
  // The saved set is used only when all of it holds together: damage found
  // later, at a lookup, would end the run instead of leading to a build.
  engine->index->CheckRecords(
      POSEntry::RegisteredCount(),
      static_cast<std::int32_t>(engine->posData.size()));
  // Names met in the grammar are registered after the dictionary's own, so
  // the saved codes keep their numbers.
  FlattenSyntaxTransform(syntax_file, engine->flatFileName);
  engine->ready = true;
  return engine.release();
}

Quenlix* Quenlix::Build(const std::string& source,
                        const std::string& dictionary,
                        const std::string& syntax_file) {
  std::unique_ptr<Quenlix> engine(new Quenlix());
  engine->index.emplace();
  engine->flatFileName = FlatFileName(dictionary);
  engine->BuildDictionary(source, dictionary);
  FlattenSyntaxTransform(syntax_file, engine->flatFileName);
  engine->ready = true;
  return engine.release();
}

void Quenlix::BuildDictionary(const std::string& source,
                              const std::string& dictionary) {
  BuildDictionaryFiles(*index, posData, source, dictionary);
}

RefHandle<Quenlix> CreateEngine(const std::string& source,
                                const std::string& dictionary,
                                const std::string& syntax_file,
                                bool force_build) {
  if (!force_build) {
    try {
      RefHandle<Quenlix> engine(Quenlix::Load(dictionary, syntax_file));
      if (engine->ready) return engine;
    } catch (const FileWriteErrorException&) {
      // A build would fail to write the same files.
      throw;
    } catch (const std::exception* e) {
      delete e;
    } catch (...) {
    }
  }
  return RefHandle<Quenlix>(Quenlix::Build(source, dictionary, syntax_file));
}

}  // namespace quenlix
