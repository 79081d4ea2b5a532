# The pictures the player shows, rendered from their SVGs at build time at every pixel size it
# shows them at (tools/RenderPicture.cpp, with Qt Svg) and compiled into the player as PNG
# files: ":/toolbar/00-play.svg" at 32 pixels is ":/pictures/toolbar/00-play-32.png". The
# player then needs no SVG renderer to start. Sets PELMOR_PICTURES_SOURCE, the compiled
# resource, registered by ensureResources (app/Resources.cpp).
set(picture_dir ${CMAKE_BINARY_DIR}/pictures)
set(picture_files)

# Renders each named SVG of resources/ at the given pixel sizes.
function(render_pictures sizes)
    set(files ${picture_files})
    foreach(name ${ARGN})
        set(outputs)
        foreach(pixels ${sizes})
            list(APPEND outputs ${picture_dir}/${name}-${pixels}.png)
        endforeach()
        get_filename_component(folder ${picture_dir}/${name} DIRECTORY)
        set(svg ${CMAKE_SOURCE_DIR}/resources/${name}.svg)
        add_custom_command(OUTPUT ${outputs}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND pelmor-render-picture ${svg} ${picture_dir}/${name} ${sizes}
            DEPENDS pelmor-render-picture ${svg}
            COMMENT "Rendering ${name}.svg"
            VERBATIM)
        list(APPEND files ${outputs})
    endforeach()
    set(picture_files ${files} PARENT_SCOPE)
endfunction()

# The toolbar's buttons and the document pictures: 16 pixels, and 32 for screens with a
# device pixel ratio of 2 (view/ToolbarImages.cpp).
render_pictures("16;32"
    toolbar/00-play toolbar/01-pause toolbar/02-stop toolbar/03-next toolbar/04-previous
    toolbar/05-always-on-top toolbar/06-repeat-one toolbar/07-repeat-all toolbar/08-folder-list
    toolbar/09-unknown-document toolbar/10-rewind toolbar/11-fast-forward
    icons/doc-realmedia icons/doc-mp3)
# The chooser's row pictures at ratios 1 and 2 (dialogs/Unit4.cpp; its unknown document is
# the toolbar's).
render_pictures("16;32" chooser/00-folder chooser/01-parent)
# The application's icon, at the sizes of the window icon.
render_pictures("16;32;48;64" icons/pelmor)

set(qrc "<RCC>\n  <qresource prefix=\"/pictures\">\n")
foreach(file ${picture_files})
    file(RELATIVE_PATH alias ${picture_dir} ${file})
    string(APPEND qrc "    <file alias=\"${alias}\">${file}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${picture_dir}/pictures.qrc CONTENT "${qrc}" @ONLY)

# PNG files are compressed already.
set(PELMOR_PICTURES_SOURCE ${picture_dir}/qrc_pelmor_pictures.cpp)
add_custom_command(OUTPUT ${PELMOR_PICTURES_SOURCE}
    COMMAND Qt6::rcc --no-compress --name pelmor_pictures --output ${PELMOR_PICTURES_SOURCE}
        ${picture_dir}/pictures.qrc
    DEPENDS ${picture_dir}/pictures.qrc ${picture_files}
    VERBATIM)
set_source_files_properties(${PELMOR_PICTURES_SOURCE} PROPERTIES SKIP_AUTOGEN ON)
