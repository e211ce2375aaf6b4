# Copies every file of FROM into TO unless TO already holds one of that name.
file(MAKE_DIRECTORY "${TO}")
file(GLOB files LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/*")
foreach(name ${files})
  if(NOT EXISTS "${TO}/${name}")
    file(COPY "${FROM}/${name}" DESTINATION "${TO}")
  endif()
endforeach()

# A kept database older than the one just built misses the new data; say so
# rather than replace it.
if(EXISTS "${TO}/ORVEN.mdb" AND "${FROM}/ORVEN.mdb" IS_NEWER_THAN "${TO}/ORVEN.mdb"
   AND NOT "${TO}/ORVEN.mdb" IS_NEWER_THAN "${FROM}/ORVEN.mdb")
  message(NOTICE "${TO}/ORVEN.mdb is older than the database just built and is kept; "
                 "delete it and build again to use the new data.")
endif()
