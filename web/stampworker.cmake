# Run after each link of the browser build: writes the service worker into the site with the
# site's files (FILES, separated by commas), each with a SHA-256 of its bytes, and a stamp of this
# build, a hash of those, so that a change in any of them gives a new worker and a new cache.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(entries "")
foreach(name ${FILES})
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND hashes "${hash}")
  list(APPEND entries "  '${name}': '${hash}',")
endforeach()
string(SHA256 stamp "${hashes}")
string(SUBSTRING "${stamp}" 0 16 VANTREL_BUILD)
list(JOIN entries "\n" VANTREL_SITE_FILES)
configure_file("${WORKER}" "${SITE}/sw.js" @ONLY)
