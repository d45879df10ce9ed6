/*
 * Converts interface records to JSON objects and back, with the kApiInfoFields table driving both
 * directions, so one table decides names and types. Writing walks the table and adds the request
 * options under their own key. Reading goes the other way, from each key of the object to its
 * table entry, and throws on the first unknown name or wrong type. The error text carries the
 * position and name of the entry, built up on the way down.
 */
#include "cli/InterfaceJson.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/runtime/FindBy.h"

#include <stdexcept>

namespace regsniper::cli {

namespace {

// Null for a name outside the table, which InterfaceFromJson reports as an unknown field.
const ApiInfoField* FieldNamed(const std::string& name) {
    return FindBy(kApiInfoFields, &ApiInfoField::Name, name);
}

constexpr const char* kOptionsKey = "Options";

// The "Options" object: request option tags with their values in the words of system.xml,
// RequestHeader as an array of lines.
void OptionsFromJson(const nlohmann::json& object, const std::string& entry,
                     RequestOptions& options) {
    if (!object.is_object()) {
        throw std::runtime_error(entry + ": \"Options\" must be an object");
    }
    for (const auto& [tag, value] : object.items()) {
        // A single value is wrapped in an array of one, so one loop serves both shapes. An array
        // under any tag but RequestHeader is wrapped as well, and then fails the string test.
        const bool lines = tag == "RequestHeader" && value.is_array();
        for (const auto& one : lines ? value : nlohmann::json::array({value})) {
            if (!one.is_string() || !SetRequestOption(options, tag, one.get<std::string>())) {
                throw std::runtime_error(entry + ": option \"" + tag + "\" has no value " +
                                         one.dump());
            }
        }
    }
}

ApiInfo InterfaceFromJson(const nlohmann::json& object, size_t position) {
    // Counted from one for the reader: the first element, position 0, is "interface 1".
    std::string entry = "interface " + std::to_string(position + 1);
    if (!object.is_object()) {
        throw std::runtime_error(entry + " is not a JSON object");
    }
    // The name only enriches the messages. One that is not a string is passed over here and
    // refused by the type test in the loop.
    if (auto name = object.find("InterFaceName"); name != object.end() && name->is_string()) {
        entry += " (\"" + name->get<std::string>() + "\")";
    }
    ApiInfo record;
    for (const auto& [name, value] : object.items()) {
        if (name == kOptionsKey) {
            OptionsFromJson(value, entry, record.Options);
            continue;
        }
        const ApiInfoField* field = FieldNamed(name);
        if (field == nullptr) {
            throw std::runtime_error(entry + ": unknown field \"" + name + "\"");
        }
        // A table entry without a Flag member is taken as a text field, here and in
        // InterfaceToJson.
        if (field->Flag != nullptr) {
            if (!value.is_boolean()) {
                throw std::runtime_error(entry + ": field \"" + name + "\" must be true or false");
            }
            record.*field->Flag = value.get<bool>();
        } else {
            if (!value.is_string()) {
                throw std::runtime_error(entry + ": field \"" + name + "\" must be a string");
            }
            record.*field->Text = value.get<std::string>();
        }
    }
    return record;
}

} // namespace

nlohmann::ordered_json InterfaceToJson(const ApiInfo& record) {
    // The ordered type keeps the order of insertion, so the keys come out in the order of the
    // table.
    nlohmann::ordered_json object;
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Flag != nullptr) {
            object[std::string(field.Name)] = record.*field.Flag;
        } else {
            object[std::string(field.Name)] = record.*field.Text;
        }
    }
    // Only an interface with options has the key, so plain ones look as they always did.
    auto options = nlohmann::ordered_json::object();
    for (const auto& [tag, value] : RequestOptionValues(record.Options)) {
        if (tag == "RequestHeader") {
            // The first push_back turns the new null value into an array, so even a single header
            // line is written as an array.
            options[std::string(tag)].push_back(value);
        } else {
            options[std::string(tag)] = value;
        }
    }
    if (!options.empty()) {
        object[kOptionsKey] = std::move(options);
    }
    return object;
}

ApiList InterfacesFromJson(const nlohmann::json& document) {
    // Points either at the document itself or at its "interfaces" member, which spares a copy of
    // the list.
    const nlohmann::json* list = &document;
    // An object without "interfaces" skips this branch and fails the array test below.
    if (document.is_object() && document.contains("interfaces")) {
        for (const auto& [name, value] : document.items()) {
            if (name != "interfaces" && name != "SkinIndex") {
                throw std::runtime_error("unknown top-level field \"" + name + "\"");
            }
        }
        list = &document["interfaces"];
    }
    if (!list->is_array()) {
        throw std::runtime_error("not a JSON array of interfaces");
    }
    ApiList records;
    for (size_t i = 0; i < list->size(); ++i) {
        // A throw here discards the records read so far, so the caller gets the whole list or none
        // of it.
        records.push_back(InterfaceFromJson((*list)[i], i));
    }
    return records;
}

} // namespace regsniper::cli
