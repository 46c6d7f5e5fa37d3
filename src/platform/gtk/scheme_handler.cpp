#include "platform/gtk/scheme_handler.hpp"

#include <string>

#include "app/assets.hpp"
#include "app/config.hpp"

namespace tavlo::gtk {
namespace {

void answer(WebKitURISchemeRequest* request, assets::Response response) {
  auto* body = new std::string(std::move(response.body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, response.status, nullptr);
  webkit_uri_scheme_response_set_content_type(reply, response.content_type.c_str());
  // Without the explicit header WebKit decodes the pages as windows-1252 and fetch() sees no type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply);
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!uri || !path || !config::is_on_origin(uri)) {
    answer(request, assets::lookup(""));  // another host on this scheme: the same 404
    return;
  }
  answer(request, assets::lookup(path));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context) {
  const std::string scheme(config::kConfig.origin.scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tavlo::gtk
