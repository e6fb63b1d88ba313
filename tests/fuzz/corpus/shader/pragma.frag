#pragma header
uniform float iTime;
void main(){
#pragma body
gl_FragColor = texture2D(bitmap, openfl_TextureCoordv);
}