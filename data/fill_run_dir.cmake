# Copies every file of FROM into TO unless TO already holds one of that name.
file(MAKE_DIRECTORY "${TO}")
file(GLOB files LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/*")
foreach(name ${files})
  if(NOT EXISTS "${TO}/${name}")
    file(COPY "${FROM}/${name}" DESTINATION "${TO}")
  endif()
endforeach()
