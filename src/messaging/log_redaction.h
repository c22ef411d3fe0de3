// Log forms of the channels' secrets: the server session, login ids, keys, tokens, passwords and
// other credentials never reach a log line in the clear, only their kind and a short hash (enough to
// tell two values apart when reading logs).
// Any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Lumora::AsyncApi::LogRedaction {

// 8 lower-case hex digits of a 32-bit FNV-1a hash of the text.
std::string ShortHash(std::string_view text);
// "<kind #hash>", or "<kind empty>" for the empty text.
std::string Describe(std::string_view kind, std::string_view secret);
// A login id text "type:key" as "type:#hash" (the type is not secret); "<none>" when empty.
std::string DescribeLoginId(std::string_view loginIdText);
// Whether a member name looks like a credential: it contains, ignoring case, '_' and '-', one of
// session, connectionid, loginid, key, token, password, passwd, secret, credential, authorization, or
// names a login identity: advertisingid, deviceid, facebookid, appleid, gamecenterid, playserviceid,
// vkontakteid.
bool IsSecretMember(std::string_view name);
// A copy with the values of the secret members (at any depth) replaced by their Describe form; other
// values unchanged.
nlohmann::ordered_json Redact(const nlohmann::ordered_json& value);
// JSON text redacted the same way, indented as given; text that does not parse becomes
// "<N bytes, #hash>" so that a malformed reply carrying a session is not logged either.
std::string RedactText(std::string_view jsonText, int indent = -1);

}  // namespace Lumora::AsyncApi::LogRedaction
