#pragma once
// Reading an HTML page as a browser rendered it (or as it was written):
// elements by id, the text of an element, the cells of a table's rows.
#include <string>
#include <utility>
#include <vector>

namespace qx::test::html {

// The text of an element (tags removed, character references decoded,
// blanks collapsed).
std::string inner_text(const std::string& html);
// The element with `id` (from its start tag to the end tag of its kind), or
// empty.
std::string element_by_id(const std::string& dom, const std::string& id);
// The cells of each row of a table, as text.
std::vector<std::vector<std::string>> table_rows(const std::string& table);
// The <dt>/<dd> pairs of a description list.
std::vector<std::pair<std::string, std::string>> description_pairs(const std::string& dl);

}  // namespace qx::test::html
