// The built-in catalogue of models: for each model its name, version and
// topics, and each topic's capabilities in display order. Order lives here;
// each capability's contents are in the model index (model_index.hpp).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tn/result.hpp"

namespace torven {

struct CatalogueCap {
    std::string key;
    std::string name;
    std::string kind;  // "procedure" or "formula"
};

struct IndexTopic {
    std::string name;
    std::vector<CatalogueCap> caps;
};

struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;
};

// A reading error with the 1-based line and byte column where it was found.
struct CatalogueError {
    std::string text;
    std::size_t line = 0;
    std::size_t column = 0;
    // Error("{text}", line: {line}, column: {column}), the text quoted and escaped.
    std::string debug_form() const;
};

// Every entry of a catalogue document, in document order, unfiltered.
tn::Result<std::vector<IndexModel>, CatalogueError> catalogue_read(std::string_view text);
// The entries of the built-in models only, in catalogue order; duplicates stay.
std::vector<IndexModel> catalogue_keep_built_in(std::vector<IndexModel> models);

// The built-in entries of a catalogue that must read: a failure panics.
std::vector<IndexModel> catalogue_from_text(std::string_view text);
// The built-in catalogue, read once and shared. A catalogue that does not read is
// a defect of the build: the caller's thread panics and a later call tries again.
const std::vector<IndexModel>& load_catalogue();
// The first entry with this id, or nullptr.
const IndexModel* catalogue_entry(std::string_view model_id);

}  // namespace torven
